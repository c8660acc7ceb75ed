#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page's speed in Debian's headless chromium (see bench/web.sh).

    web.py SITE_FOLDER [RUNS]

Under Fast 4G network emulation and a CPU 4 times slower, each run in a
fresh profile, the site served gzip-compressed: (a) navigation to the first art of 中A shown; (b) the same for
a limit page that fetches the same files and shows the same art
precomputed; (c) the bytes transferred before the first art; (d) keystroke
to the new art painted, nine keystrokes a run, beside a bare text box's
(goal: the page's median at most 1.15 times the bare text box's).
Prints the medians of RUNS runs (default 5).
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
# (d)'s goal, against what the browser itself takes for a keystroke in the
# same run: a frame's 16 ms is below that on the machines this runs on.
KeystrokeGoal = 1.15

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
  fetch('calls.mjs').then((r) => r.text()),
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

# Keystroke to the new art on screen. The text box shows the typed character
# in the first frame after its input event; the art is on screen in that
# frame when it has changed by the time the frame is laid out (a
# ResizeObserver's first call comes after the frame's animation callbacks
# and layout). Measured from the key event's time stamp (when the browser
# took the key) to the end of the main thread's work on the frame that shows
# the new art (a message posted from that frame runs after its paint), and
# counted in frames after the text box's own (0: both in the same frame).
# The browser's Event Timing adds when that frame was presented, in 8 ms
# steps, for the keystrokes that took 16 ms or more (it reports no shorter
# ones).
WatchKeys = """
window.keyToArt = [];
window.slowKeys = {};
const art = document.getElementById('art');
new PerformanceObserver((list) => {
  for (const entry of list.getEntries())
    if (entry.interactionId && entry.name.startsWith('key'))
      slowKeys[entry.interactionId] = Math.max(slowKeys[entry.interactionId] ?? 0, entry.duration);
}).observe({type: 'event', durationThreshold: 16});
function afterFrame(key, frames) {
  requestAnimationFrame(() => {
    const observer = new ResizeObserver(() => {
      observer.disconnect();
      const shown = art.textContent !== key.before;
      const painted = new MessageChannel();
      painted.port1.onmessage = () => {
        if (shown) keyToArt.push({ms: performance.now() - key.pressed, framesLate: frames});
        else afterFrame(key, frames + 1);
      };
      painted.port2.postMessage(0);
    });
    observer.observe(document.documentElement);
  });
}
let key = null;
addEventListener('keydown', (e) => { key = {pressed: e.timeStamp, before: art.textContent}; }, true);
addEventListener('input', () => {
  if (key) afterFrame(key, 0);
  key = null;
}, true);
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
    send_keys takes two round trips, which would be timed too): each
    keystroke's {ms, framesLate}, and the Event Timing durations of those
    that took 16 ms or more to be presented."""
    driver.execute_script(WatchKeys)
    driver.find_element("id", "text").click()
    for key in Keys:
        code = {"key": key, "code": f"Key{key}", "windowsVirtualKeyCode": ord(key)}
        driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyDown", "text": key, **code})
        driver.execute_cdp_cmd("Input.dispatchKeyEvent", {"type": "keyUp", **code})
        time.sleep(0.1)
    time.sleep(0.2)  # the last frame, and the observer's report
    timed, slow = driver.execute_script("return [window.keyToArt, Object.values(window.slowKeys)]")
    if len(timed) != len(Keys):
        sys.exit(f"{len(timed)} of {len(Keys)} keystrokes changed the art")
    return timed, slow


class Keystrokes:
    """The keystrokes of all runs of one page."""

    def __init__(self):
        self.timed, self.slow = [], []

    def add(self, measured):
        timed, slow = measured
        self.timed += timed
        self.slow += slow

    def median(self):
        return statistics.median(key["ms"] for key in self.timed)

    def summary(self):
        times = [key["ms"] for key in self.timed]
        late = sum(key["framesLate"] > 0 for key in self.timed)
        over_a_frame = sum(duration > 16 for duration in self.slow)
        return (f"{statistics.median(times):5.1f} ms (median of {len(times)}, max {max(times):.1f} ms); "
                f"art a frame after the text box's echo: {late}; presented 24 ms or more "
                f"after the key (Event Timing): {over_a_frame}")


def main():
    site = pathlib.Path(sys.argv[1])
    runs = int(sys.argv[2]) if len(sys.argv) > 2 else 5
    with tempfile.TemporaryDirectory() as scratch:
        served = pathlib.Path(scratch) / "site"
        shutil.copytree(site, served)
        for brotli in served.glob("*.br"):  # measured as gzip, which every host can serve
            brotli.unlink()
        server = subprocess.Popen(["/usr/bin/python3", str(Root / "tools/serve_web.py"), str(served), "0"],
                                  stdout=subprocess.PIPE, text=True)
        address = server.stdout.readline().strip()
        (served / "bare.html").write_text(BarePage)
        page, limit, transferred = [], [], []
        keys, bare = Keystrokes(), Keystrokes()
        try:
            for run in range(runs):
                driver = browser()
                try:
                    shown = first_art(driver, f"{address}?text={Text}")
                    keys.add(keystrokes(driver))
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
                    bare.add(keystrokes(driver))
                finally:
                    driver.quit()
                print(f"run {run + 1}: page {page[-1]:.0f} ms, limit page {limit[-1]:.0f} ms, "
                      f"{transferred[-1] / 1000:.0f} kB", file=sys.stderr, flush=True)
        finally:
            server.kill()
    a, b = statistics.median(page), statistics.median(limit)
    c = statistics.median(transferred)
    print(f"Fast 4G, CPU {CpuSlowdown}x slower, medians of {runs} fresh profiles:")
    print(f"(a) navigation to first art        {a:7.0f} ms")
    print(f"(b) the same, limit page           {b:7.0f} ms   (a)/(b) = {a / b:.2f}   goal <= 1.3")
    print(f"(c) bytes before the first art     {c / 1000:7.0f} kB   goal <= 700 kB")
    print("(d) keystroke to the new art painted, and no frame after the text box:")
    print(f"    the page                {keys.summary()}")
    print("    a bare text box that copies its text into the page, the browser's own share:")
    print(f"                            {bare.summary()}")
    print(f"    the page / the bare text box = {keys.median() / bare.median():.2f}   goal <= {KeystrokeGoal}")


main()
