#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page's speed in Debian's headless chromium (see bench/web.sh).

    web.py SITE_FOLDER [RUNS]

Under Fast 4G network emulation and a CPU 4 times slower, each run in a
fresh profile, the site served gzip-compressed: (a) navigation to the first art of 中A shown; (b) the same for
a limit page that fetches the same files and shows the same art
precomputed; (c) the bytes transferred before the first art; (d) keystroke
to new art, ten keystrokes. Prints the medians of RUNS runs (default 5).
"""
import json
import pathlib
import shutil
import statistics
import subprocess
import sys
import tempfile
import time

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

Root = pathlib.Path(__file__).resolve().parent.parent
# Chrome DevTools' "Fast 4G" preset.
Fast4G = {"offline": False, "latency": 60 * 2.75, "downloadThroughput": 9e6 / 8 * 0.9,
          "uploadThroughput": 1.5e6 / 8 * 0.9}
CpuSlowdown = 4
Text = "中A"
Keys = "BCDEFGHIJ"  # onto 中A: up to the 12-byte limit

LimitPage = """<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8">
<meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="stylesheet" href="style.css"></head>
<body><main><pre id="art" class="art"></pre></main>
<script type="module">
const [font] = await Promise.all([
  fetch('FZfixel12.ttf').then((r) => r.arrayBuffer()),
  fetch('quorvane.wasm').then((r) => r.arrayBuffer()),
  fetch('quorvane.js').then((r) => r.text()),
  fetch('app.mjs').then((r) => r.text()),
]);
document.fonts.add(new FontFace('QuorvanePixel12', font));
document.getElementById('art').textContent = ART;
performance.mark('first-art');
</script></body></html>
"""

# For (d), what the browser itself takes: a bare text box whose every
# keystroke copies its text into the page, in the same font settings.
BarePage = """<!DOCTYPE html>
<html lang="zh-CN"><head><meta charset="utf-8"><link rel="stylesheet" href="style.css"></head>
<body><main><input id="text" type="text" value="中A"><pre id="art" class="art"></pre></main>
<script>
const box = document.getElementById('text');
box.addEventListener('input', () => { document.getElementById('art').textContent = box.value; });
</script></body></html>
"""

# The first art's time from navigation, and the bytes of everything that
# arrived by then.
FirstArt = """
const art = performance.getEntriesByName('first-art')[0];
if (!art) return null;
const entries = [...performance.getEntriesByType('navigation'), ...performance.getEntriesByType('resource')];
const bytes = entries.filter((e) => e.responseEnd <= art.startTime).reduce((sum, e) => sum + e.transferSize, 0);
return {ms: art.startTime, bytes, art: document.getElementById('art').textContent};
"""

# Keystroke to the art replaced in the page: from the page's first sight of
# the key (its keydown handler), and from the key event's time stamp, which
# adds the browser's delivery of the event to the page's thread.
WatchKeys = """
window.keyToArt = [];
let pressed = 0, seen = 0;
document.getElementById('text').addEventListener('keydown', (e) => {
  pressed = e.timeStamp;
  seen = performance.now();
}, true);
new MutationObserver(() => {
  const now = performance.now();
  if (seen) window.keyToArt.push([now - seen, now - pressed]);
  seen = 0;
}).observe(document.getElementById('art'), {childList: true, characterData: true, subtree: true});
"""


def browser():
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=1280,900"):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    driver.execute_cdp_cmd("Network.enable", {})
    driver.execute_cdp_cmd("Network.emulateNetworkConditions", Fast4G)
    driver.execute_cdp_cmd("Emulation.setCPUThrottlingRate", {"rate": CpuSlowdown})
    return driver


def first_art(driver, address):
    driver.get(address)
    deadline = time.monotonic() + 60
    while (shown := driver.execute_script(FirstArt)) is None:
        if time.monotonic() > deadline:
            sys.exit(f"no art shown at {address}")
        time.sleep(0.05)
    return shown


def keystrokes(driver):
    """One key event a keystroke, as a keyboard sends it (chromedriver's
    send_keys takes two round trips, which would be timed too)."""
    driver.execute_script(WatchKeys)
    driver.find_element("id", "text").click()
    for key in Keys:
        code = {"key": key, "code": f"Key{key}", "windowsVirtualKeyCode": ord(key)}
        driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyDown", "text": key, **code})
        driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", **code})
        time.sleep(0.1)
    return driver.execute_script("return window.keyToArt")


def main():
    site = pathlib.Path(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with tempfile.TemporaryDirectory() as scratch:
        served = pathlib.Path(scratch) / "site"
        shutil.copytree(site, served)
        for brotli in served.glob("*.br"):  # measured as gzip, which every host can serve
            brotli.unlink()
        server = subprocess.Popen(["/usr/bin/python3", str(Root / "tools/serve_web.py"), str(served)],
                                  stdout=subprocess.PIPE, text=True)
        address = server.stdout.readline().strip()
        (served / "bare.html").write_text(BarePage)
        page, limit, transferred, keys, bare = [], [], [], [], []
        try:
            for run in range(runs):
                driver = browser()
                try:
                    shown = first_art(driver, f"{address}?text={Text}")
                    keys += keystrokes(driver)
                finally:
                    driver.quit()
                page.append(shown["ms"])
                transferred.append(shown["bytes"])
                if run == 0:  # the limit page shows what the page showed
                    (served / "limit.html").write_text(LimitPage.replace("ART", json.dumps(shown["art"])))
                driver = browser()
                try:
                    limit.append(first_art(driver, f"{address}limit.html")["ms"])
                    driver.get(f"{address}bare.html")
                    bare += keystrokes(driver)
                finally:
                    driver.quit()
                print(f"run {run + 1}: page {page[-1]:.0f} ms, limit page {limit[-1]:.0f} ms, "
                      f"{transferred[-1] / 1000:.0f} kB", file=sys.stderr, flush=True)
        finally:
            server.kill()
    a, b = statistics.median(page), statistics.median(limit)
    c = statistics.median(transferred)
    d, delivered = (statistics.median(times) for times in zip(*keys))
    bare_d = statistics.median(times[0] for times in bare)
    print(f"Fast 4G, CPU {CpuSlowdown}x slower, medians of {runs} fresh profiles:")
    print(f"(a) navigation to first art        {a:7.0f} ms")
    print(f"(b) the same, limit page           {b:7.0f} ms   (a)/(b) = {a / b:.2f}   goal <= 1.3")
    print(f"(c) bytes before the first art     {c / 1000:7.0f} kB   goal <= 700 kB")
    print(f"(d) keystroke to new art           {d:7.1f} ms   goal <= 16 ms "
          f"(median of {len(keys)}, max {max(k[0] for k in keys):.1f} ms)")
    print(f"    the same from the key event's time stamp {delivered:.1f} ms "
          f"(max {max(k[1] for k in keys):.1f} ms)")
    print(f"    a bare text box copying its text into the page {bare_d:.1f} ms (the browser's own share)")


main()
