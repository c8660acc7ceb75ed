#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""Saves a screenshot of the web page, as README.md shows it.

    tools/web_screenshot.py [--width PX] [--height PX] [--dark] [--text TEXT] [SITE] OUTPUT.png

Serves SITE (default build-web/site, which tools/build_web.sh makes) on
127.0.0.1, opens it in Debian's headless chromium with TEXT (default 中A)
in the text box, and saves the window (default 1000 × 900; --dark in the
system's dark mode).
"""
import argparse
import pathlib
import subprocess
import time
import urllib.parse

from selenium import webdriver
from selenium.webdriver.chrome.options import Options
from selenium.webdriver.chrome.service import Service

Root = pathlib.Path(__file__).resolve().parent.parent

parser = argparse.ArgumentParser()
parser.add_argument("--width", type=int, default=1000)
parser.add_argument("--height", type=int, default=900)
parser.add_argument("--dark", action="store_true")
parser.add_argument("--text", default="中A")
parser.add_argument("site", nargs="?", default=str(Root / "build-web/site"))
parser.add_argument("output")
arguments = parser.parse_args()

server = subprocess.Popen(["/usr/bin/python3", str(Root / "tools/serve_web.py"), arguments.site, "0"],
                          stdout=subprocess.PIPE, text=True)
try:
    address = server.stdout.readline().strip()
    options = Options()
    options.binary_location = "/usr/bin/chromium"
    for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--hide-scrollbars"):
        options.add_argument(argument)
    driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
    try:
        driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride", {
            "width": arguments.width, "height": arguments.height, "deviceScaleFactor": 1,
            "mobile": arguments.width < 600})
        scheme = "dark" if arguments.dark else "light"
        driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                               {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
        driver.get(address + "?" + urllib.parse.urlencode({"text": arguments.text}))
        deadline = time.monotonic() + 30
        while not driver.execute_script("return performance.getEntriesByName('first-art').length > 0"):
            if time.monotonic() > deadline:
                raise SystemExit("the page showed no art")
            time.sleep(0.05)
        driver.execute_async_script("document.fonts.ready.then(arguments[0])")
        driver.save_screenshot(arguments.output)
    finally:
        driver.quit()
finally:
    server.kill()
