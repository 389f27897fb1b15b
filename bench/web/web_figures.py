"""Figures of the web site, printed: the decode of a 2048 x 2048 fractal picture in Chromium
against the native codec on the same file in the same run, Watch Decode of 32 passes, the time
from navigation to the first pixels of a sample, and the gzipped size of the WebAssembly module
and the JavaScript.

    cmake -S . -B build -G Ninja && ninja -C build bench_qav_open qavenc
    scripts/web.sh
    /usr/bin/python3 bench/web/web_figures.py [--build build] [--site build-web/site]

The 2048 x 2048 picture is encoded once (about 2 CPU minutes) and kept in build-web/figures/.
"""

import argparse
import gzip
import json
import os
import pathlib
import statistics
import subprocess
import sys
import tempfile
import time

from PIL import Image
from selenium.webdriver.common.by import By
from selenium.webdriver.support.ui import WebDriverWait

TOP = pathlib.Path(__file__).resolve().parents[2]
sys.path.insert(0, str(TOP / "web/tests"))
from browser import PAGE_HELPERS, StaticServer, run_async, start_chromium  # noqa: E402

# The build machine is shared: the best of several runs is the figure that moves least.
REPETITIONS = 7
# Decodes before the timed ones: the first starts the worker and compiles the module, and
# Chromium moves the hot loops from its baseline code to optimised code while they run, in the
# background, later on a busy machine.
WARM_UP_DECODES = 3


def fractal_picture(build):
    """A photo-like 2048 x 2048 picture in 8-pixel blocks with 8 stored passes."""
    picture = TOP / "build-web/figures/fractal-2048.qav"
    if not picture.is_file():
        picture.parent.mkdir(parents=True, exist_ok=True)
        source = picture.with_suffix(".bmp")
        with Image.open(TOP / "samples/astronaut-24bit.bmp") as sample:
            sample.convert("RGB").resize((2048, 2048), Image.Resampling.BICUBIC).save(source)
        subprocess.run([str(build / "bin/qavenc"), "--iterations", "8", str(source), str(picture)],
                       check=True)
        source.unlink()
    return picture


def native_milliseconds(build, picture, cores=None):
    """bench_qav_open's ReadQAVFileChecked on the file, every repetition's time (all cores, or
    the cores taskset names)."""
    command = [str(build / "bin/bench_qav_open"), "--benchmark_filter=OpenFile",
               f"--benchmark_repetitions={REPETITIONS}", "--benchmark_format=json"]
    if cores:
        command = ["taskset", "-c", cores] + command
    output = subprocess.run(command, env={**os.environ, "QAV_BENCH_FILES": str(picture)},
                            capture_output=True, text=True, check=True).stdout
    runs = [run["real_time"] for run in json.loads(output)["benchmarks"]
            if run.get("run_type") == "iteration"]
    return runs


BROWSER_DECODES = """
const [base64, name, repetitions, warmUps] = arguments;
const bytes = Uint8Array.from(atob(base64), (c) => c.charCodeAt(0));
for (let i = 0; i < warmUps; ++i) await helpers.qav.decodeImage(bytes, name);
const decode = [];
for (let i = 0; i < repetitions; ++i) {
  const start = performance.now();
  await helpers.qav.decodeImage(bytes, name);
  decode.push(performance.now() - start);
}
let start = performance.now();
await helpers.qav.decodeImage(bytes, name, {passes: 32});
const decode32 = performance.now() - start;
start = performance.now();
let frames = 0;
for await (const frame of helpers.qav.watchDecode(bytes, name, {passes: 32})) frames += 1;
return {decode, decode32, watch: performance.now() - start, frames};
"""


def browser_figures(driver, url, picture):
    import base64
    driver.get(url)
    driver.execute_script(PAGE_HELPERS)
    return run_async(driver, BROWSER_DECODES, base64.b64encode(picture.read_bytes()).decode(),
                     picture.name, REPETITIONS, WARM_UP_DECODES)


def first_pixels_milliseconds(url, sample):
    """Navigation to the first picture, the sample chosen as soon as the page has loaded; a new
    browser each time, so nothing comes from its cache."""
    times = []
    for _ in range(3):
        with tempfile.TemporaryDirectory() as downloads:
            driver = start_chromium(downloads)
            try:
                driver.get(url)
                driver.find_element(By.ID, "file-input").send_keys(str(sample))
                times.append(WebDriverWait(driver, 60).until(lambda d: d.execute_script(
                    "const m = performance.getEntriesByName('qav-first-picture');"
                    "return m.length ? m[0].startTime : null;")))
            finally:
                driver.quit()
    return statistics.median(times)


def gzipped_sizes(site):
    sizes = {}
    for name in ("qav-codec.wasm", "qav-codec.js", "qav-worker.js", "qav.js", "page.js",
                 "offline.js", "index.html", "page.css"):
        sizes[name] = len(gzip.compress((site / name).read_bytes(), compresslevel=9))
    return sizes


def main():
    parser = argparse.ArgumentParser(description=__doc__.splitlines()[0])
    parser.add_argument("--build", default="build", type=pathlib.Path)
    parser.add_argument("--site", default="build-web/site", type=pathlib.Path)
    arguments = parser.parse_args()
    build = arguments.build if arguments.build.is_absolute() else TOP / arguments.build
    site = arguments.site if arguments.site.is_absolute() else TOP / arguments.site

    picture = fractal_picture(build)
    server = StaticServer(site)
    try:
        with tempfile.TemporaryDirectory() as downloads:
            driver = start_chromium(downloads)
            driver.set_script_timeout(600)
            try:
                web = browser_figures(driver, server.url, picture)
            finally:
                driver.quit()
        native_all = native_milliseconds(build, picture)
        native_one = native_milliseconds(build, picture, cores="0")
        first = first_pixels_milliseconds(server.url, TOP / "samples/astronaut-fractal-8px.qav")
    finally:
        server.close()

    print(f"Load average at the end: {os.getloadavg()[0]:.1f} on {os.cpu_count()} cores")
    print(f"2048 x 2048 fractal picture, 8-pixel blocks, 8 passes ({picture.stat().st_size} bytes);"
          f" best and median of {REPETITIONS}, ms")
    best, median = min(web["decode"]), statistics.median(web["decode"])
    print(f"  browser decodeImage (all of it):        {best:7.1f} {median:7.1f}")
    for label, runs in (("native ReadQAVFileChecked, all cores:", native_all),
                        ("native, one core (taskset -c 0):      ", native_one)):
        print(f"  {label}  {min(runs):7.1f} {statistics.median(runs):7.1f}"
              f"   browser / native {best / min(runs):.2f} (best), "
              f"{median / statistics.median(runs):.2f} (median)")
    print(f"  (after {WARM_UP_DECODES} decodes that are not timed)")
    print(f"  browser decodeImage with 32 passes:     {web['decode32']:8.1f} ms")
    # The frames' passes cost what one 32-pass decode's do; the rest is handing over 32 pictures.
    handOver = (web['watch'] - web['decode32']) / web['frames']
    print(f"  browser Watch Decode, {web['frames']} frames:       {web['watch']:8.1f} ms"
          f"   / one 32-pass decode {web['watch'] / web['decode32']:.1f};"
          f" {handOver:.1f} ms a frame more")
    print(f"Navigation to the first pixels of astronaut-fractal-8px.qav, median of 3: {first:.0f} ms")
    sizes = gzipped_sizes(site)
    code = sum(size for name, size in sizes.items() if name.endswith((".wasm", ".js")))
    print("Gzipped sizes (gzip -9): " + ", ".join(f"{name} {size}" for name, size in sizes.items()))
    print(f"  WebAssembly plus JavaScript: {code} bytes ({code / 1024:.1f} KiB)")


if __name__ == "__main__":
    main()
