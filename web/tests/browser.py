"""What the browser tests and the web figures share: the site served as a static host serves it,
headless Chromium through chromedriver, and scripts run inside the page."""

import functools
import http.server
import shutil
import threading

from selenium import webdriver
from selenium.webdriver.chrome.service import Service


# Helpers run inside the page (window.testHelpers): bytes arrive as base64, pixels leave as a
# SHA-256.
PAGE_HELPERS = """
window.testHelpers = (async () => {
  const qav = await import('./qav.js');
  const bytesOf = (base64) => Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
  const hex = async (data) => [...new Uint8Array(await crypto.subtle.digest('SHA-256', data))]
      .map((b) => b.toString(16).padStart(2, '0')).join('');
  const summary = async (picture) => ({
    width: picture.width, height: picture.height, passes: picture.passes,
    properties: picture.properties, sha: await hex(picture.data),
    bitmap: picture.bitmap ? base64Of(picture.bitmap) : null,
  });
  const base64Of = (bytes) => {
    let text = '';
    for (let at = 0; at < bytes.length; at += 0x8000)
      text += String.fromCharCode(...bytes.subarray(at, at + 0x8000));
    return btoa(text);
  };
  const refusal = (error) => ({error: error.name, title: error.title, message: error.message});
  return {
    qav,
    async decode(base64, name, options) {
      try { return await summary(await qav.decodeImage(bytesOf(base64), name, options)); }
      catch (error) { return refusal(error); }
    },
    async decodeBlob(blob, name) {
      try { return await summary(await qav.decodeImage(blob, name)); }
      catch (error) { return refusal(error); }
    },
    async watch(base64, name, passes) {
      const frames = [];
      for await (const frame of qav.watchDecode(bytesOf(base64), name, {passes}))
        frames.push({pass: frame.pass, lastPass: frame.lastPass, ...(await summary(frame))});
      return frames;
    },
  };
})();
"""



def run_async(driver, body, *arguments):
    """Runs `body` (with `helpers` and `arguments` bound) and returns what it resolves to."""
    script = ("const done = arguments[arguments.length - 1];"
              "const args = [...arguments].slice(0, -1);"
              "window.testHelpers.then((helpers) => (async (...arguments) => {" + body +
              "})(...args)).then(done, (error) => done({scriptError: String(error)}));")
    result = driver.execute_async_script(script, *arguments)
    if isinstance(result, dict) and "scriptError" in result:
        raise AssertionError(result["scriptError"])
    return result


class StaticServer:
    """The site on 127.0.0.1, as any static host serves it: files only, no special headers."""

    def __init__(self, folder):
        handler = functools.partial(QuietHandler, directory=str(folder))
        self.server = http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler)
        self.url = f"http://127.0.0.1:{self.server.server_address[1]}/"
        self.thread = threading.Thread(target=self.server.serve_forever, daemon=True)
        self.thread.start()

    def close(self):
        self.server.shutdown()
        self.server.server_close()


class QuietHandler(http.server.SimpleHTTPRequestHandler):
    def log_message(self, *arguments):
        pass


def start_chromium(downloads):
    options = webdriver.ChromeOptions()
    options.binary_location = shutil.which("chromium") or "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-gpu", "--window-size=1280,900",
                     "--force-device-scale-factor=1", "--force-color-profile=srgb",
                     "--hide-scrollbars"):
        options.add_argument(argument)
    options.add_experimental_option("prefs", {"download.default_directory": str(downloads),
                                              "download.prompt_for_download": False})
    options.set_capability("goog:loggingPrefs", {"browser": "ALL"})
    driver = webdriver.Chrome(service=Service(shutil.which("chromedriver")), options=options)
    driver.execute_cdp_cmd("Browser.setDownloadBehavior",
                           {"behavior": "allow", "downloadPath": str(downloads)})
    driver.set_script_timeout(120)
    return driver


