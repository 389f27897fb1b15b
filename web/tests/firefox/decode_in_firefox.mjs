// Decodes pictures in Firefox for the Python browser tests, which hold the answers to qavconv.
// Reads one JSON request on stdin: {url, helpers, pictures: [{base64, name, options}]}, where
// url serves the site and helpers is the script that sets up window.testHelpers; writes
// {answers, errors} on stdout: one decodeImage summary a picture, and what the console showed
// as errors.
import puppeteer from 'puppeteer-core';

async function readStandardInput() {
  const chunks = [];
  for await (const chunk of process.stdin) chunks.push(chunk);
  return JSON.parse(Buffer.concat(chunks).toString('utf8'));
}

const request = await readStandardInput();
const browser = await puppeteer.launch({
  browser: 'firefox',
  executablePath: process.env.FIREFOX || '/usr/bin/firefox-esr',
  headless: true,
});
const errors = [];
try {
  const page = await browser.newPage();
  page.on('console', (message) => {
    if (message.type() === 'error') errors.push(message.text());
  });
  page.on('pageerror', (error) => errors.push(error.message));
  await page.goto(request.url);
  await page.evaluate(request.helpers);
  const answers = [];
  for (const picture of request.pictures) {
    answers.push(await page.evaluate(async ({base64, name, options}) =>
      (await window.testHelpers).decode(base64, name, options), picture));
  }
  process.stdout.write(JSON.stringify({answers, errors, version: await browser.version()}));
} finally {
  await browser.close();
}
