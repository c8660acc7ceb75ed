#!/usr/bin/python3
# SPDX-License-Identifier: GPL-2.0-or-later
"""The web page in Debian's chromium, against quorvane-cli.

    web_test.py SITE_FOLDER QUORVANE_CLI

Serves the built site on 127.0.0.1 and drives chromium through
chromium-driver: the art shown for a table of texts and options equals the
command's output byte for byte, and changes within the keystroke's input
event; copy puts it on the clipboard, the PNG, SVG and TXT downloads equal
the command's files, a shared address restores the art, bad input gets the
library's messages, each preset and a typed symbol tell where they line
up as the command does, at phone width no art line wraps and every cell is
as wide as the next while the art fits the screen, the view of the art as
pasted tells in which fonts its lines drift, over the limit the last art
stays, controls are large enough for a finger, the manifest has the icons
phones ask for, a first visit fetches each file once, and the page works
offline once visited.
Exits 77 (skipped) when the site has not been built.
"""
import importlib.util
import json
import os
import pathlib
import subprocess
import sys
import struct
import tempfile
import threading
import time
import urllib.parse
import urllib.request

Skipped = 77
Root = pathlib.Path(__file__).resolve().parent.parent

site = pathlib.Path(sys.argv[1])
cli = sys.argv[2]
if not (site / "index.html").is_file():
    print(f"skipped: no web build in {site} (tools/build_web.sh makes it)")
    sys.exit(Skipped)

from selenium import webdriver  # noqa: E402  (python3-selenium; only needed past the skip)
from selenium.common.exceptions import TimeoutException  # noqa: E402
from selenium.webdriver.chrome.options import Options  # noqa: E402
from selenium.webdriver.chrome.service import Service  # noqa: E402
from selenium.webdriver.common.keys import Keys  # noqa: E402
from selenium.webdriver.support.ui import WebDriverWait  # noqa: E402

failures = []


def check(condition, what):
    if not condition:
        failures.append(what)
        print(f"FAIL: {what}", flush=True)


def command_art(text, options=(), output=None):
    """quorvane-cli's standard output (or -o file) and standard error."""
    arguments = [cli, "--format", "text", *options]
    if output:
        arguments = [cli, *options, "-o", output]
    done = subprocess.run([*arguments, "--", text], capture_output=True)
    return done.stdout.decode(), done.stderr.decode().strip().removeprefix("quorvane-cli: ")


class Page:
    def __init__(self, address, downloads):
        options = Options()
        options.binary_location = "/usr/bin/chromium"
        for argument in ("--headless=new", "--no-sandbox", "--disable-dev-shm-usage", "--window-size=1280,900",
                         "--lang=zh-CN"):
            options.add_argument(argument)
        options.add_experimental_option("prefs", {"download.default_directory": downloads,
                                                  "download.prompt_for_download": False})
        self.driver = webdriver.Chrome(service=Service("/usr/bin/chromedriver"), options=options)
        self.address = address
        self.driver.execute_cdp_cmd("Browser.setDownloadBehavior", {"behavior": "allow", "downloadPath": downloads})
        self.driver.execute_cdp_cmd("Browser.grantPermissions", {
            "origin": address.rstrip("/"), "permissions": ["clipboardReadWrite", "clipboardSanitizedWrite"]})

    def open(self, query=""):
        self.driver.get(self.address + query)
        self.wait_for(lambda: self.status() not in ("", "正在载入…"), "the page to load")

    def wait_for(self, condition, what, seconds=20):
        try:
            WebDriverWait(self.driver, seconds, poll_frequency=0.02).until(lambda _: condition())
            return True
        except TimeoutException:
            return False

    def js(self, script, *arguments):
        return self.driver.execute_script(script, *arguments)

    def art(self):
        return self.js("return document.getElementById('art').textContent")

    def status(self):
        return self.js("return document.getElementById('status').textContent")

    def type_text(self, text):
        box = self.driver.find_element("css selector", "input[type=text]")  # the page's first text input
        box.clear()
        box.send_keys(text)

    def paste_text(self, text):
        """Pastes a text into the text box, from the clipboard."""
        self.driver.execute_async_script(
            "navigator.clipboard.writeText(arguments[0]).then(arguments[1], arguments[1]);", text)
        box = self.driver.find_element("id", "text")
        box.clear()
        box.send_keys(Keys.CONTROL, "v")

    def set_value(self, element_id, value):
        """As a paste does: the value at once, then one input event."""
        self.js("const box = document.getElementById(arguments[0]); box.value = arguments[1];"
                "box.dispatchEvent(new Event('input', {bubbles: true}));", element_id, value)

    def choose(self, size, arrangement, invert, crop):
        self.driver.find_element("css selector", f"input[name=size][value='{size}']").click()
        self.driver.find_element("css selector", f"input[name=arrangement][value='{arrangement}']").click()
        for box, wanted in (("invert", invert), ("crop", crop)):
            element = self.driver.find_element("id", box)
            if element.is_selected() != wanted:
                element.click()

    def shows(self, expected, what):
        if not self.wait_for(lambda: self.art() == expected, what, seconds=10):
            check(False, f"{what}: the page shows {self.art()!r}, the command {expected!r}")


# Texts × options: the art typed into the page against the command's.
Texts = ["中A", "点阵字符", "Hi!", "中文ABC12", "한😀"]
Modes = [  # (page arrangement, invert, crop, the command's options)
    ("line", False, False, []),
    ("wrap", False, False, ["--wrap", "4"]),
    ("vertical", False, False, ["--vertical"]),
    ("line", True, False, ["--invert"]),
    ("line", False, True, ["--crop"]),
]


def check_table(page):
    page.set_value("wrap-bytes", "4")
    for size in (12, 16):
        for arrangement, invert, crop, options in Modes:
            page.choose(size, arrangement, invert, crop)
            for text in Texts:
                expected, note = command_art(text, ["--size", str(size), *options])
                page.type_text(text)
                what = f"{text!r} at {size} with {options or 'a banner'}"
                page.shows(expected, what)
                check(note in page.status(), f"{what}: status {page.status()!r} lacks the command's {note!r}")
    page.choose(12, "line", False, False)


def check_first_view(page):
    """An empty text box shows the art of an example and what to do, not an error."""
    page.shows(command_art("点阵")[0], "the first view")
    check(page.status().startswith("例："), f"the first view: status {page.status()!r}")


def check_drawn_with_the_keystroke(page):
    """The art changes within the text box's input event, so the frame that
    shows a typed character shows its art too."""
    shown = page.js("const box = document.getElementById('text'); box.value = '中AB';"
                    "box.dispatchEvent(new Event('input', {bubbles: true}));"
                    "return document.getElementById('art').textContent")
    check(shown == command_art("中AB")[0], f"the art after the input event of 中AB: {shown!r}")


def count(page):
    return page.js("return document.getElementById('count').textContent")


def check_copy(page):
    page.type_text("中A")
    check(count(page) == "3 / 12 字节", f"the count of 中A: {count(page)!r}")
    expected, _ = command_art("中A")
    page.driver.find_element("id", "copy").click()
    page.wait_for(lambda: page.status() == "已复制到粘贴板!", "copying")
    check(page.status() == "已复制到粘贴板!", f"copy: status {page.status()!r}")
    copied = page.driver.execute_async_script(
        "const done = arguments[0]; navigator.clipboard.readText().then(done, (e) => done('error: ' + e));")
    check(copied == expected, f"copy: the clipboard holds {copied!r}")


def check_downloads(page, downloads, scratch):
    page.type_text("中A")
    for extension in ("png", "svg", "txt"):
        page.driver.find_element("id", f"save-{extension}").click()
        saved = pathlib.Path(downloads) / f"中A.{extension}"
        page.wait_for(saved.is_file, f"the {extension} download")
        reference = pathlib.Path(scratch) / f"reference.{extension}"
        command_art("中A", output=str(reference))
        check(saved.is_file() and saved.read_bytes() == reference.read_bytes(),
              f"the {extension} download differs from quorvane-cli -o")


def check_shared_address(page):
    query = {"text": "点阵", "symbol": "★", "size": "16", "arrangement": "vertical", "invert": "1"}
    page.open("?" + urllib.parse.urlencode(query))
    expected, _ = command_art("点阵", ["-s", "★", "--size", "16", "--vertical", "--invert"])
    page.shows(expected, "the shared address")
    pressed = page.js("return document.querySelector('#symbols [aria-pressed=true]')?.dataset.symbol")
    check(pressed == "★", f"the shared address: pressed symbol {pressed!r}")
    page.driver.find_element("css selector", "#symbols button").click()  # ▇ again: the address follows
    check(page.wait_for(lambda: "symbol=" not in page.driver.current_url, "the address"),
          f"the address after choosing ▇: {page.driver.current_url}")


def fetched(page, file):
    return page.js("return performance.getEntriesByType('resource').some((e) => e.name.endsWith(arguments[0]))",
                   file)


def check_styles(page):
    """A style is a choice beside the sizes: its font fetched only once chosen, its art the command's,
    its name in the shared address, which restores it."""
    page.open("?text=" + urllib.parse.quote("点阵"))
    check(not fetched(page, "FZfixel16Fangsong.ttf"), "仿宋's font fetched before it was chosen")
    page.choose("fangsong", "line", False, False)
    page.shows(command_art("点阵", ["--style", "fangsong"])[0], "点阵 in 仿宋")
    page.type_text("丟点")
    expected, note = command_art("丟点", ["--style", "fangsong"])
    page.shows(expected, "丟点 in 仿宋")
    check(note != "" and note in page.status(), f"丟点 in 仿宋: status {page.status()!r} lacks the command's {note!r}")
    check(fetched(page, "FZfixel16Fangsong.ttf"), "仿宋's font not fetched once chosen")
    check(page.wait_for(lambda: "style=fangsong" in page.driver.current_url, "the address"),
          f"the address after choosing 仿宋: {page.driver.current_url}")
    page.open("?" + urllib.parse.urlencode({"text": "粗宋A", "style": "bold-song", "arrangement": "vertical"}))
    page.shows(command_art("粗宋A", ["--style", "bold-song", "--vertical"])[0], "the shared address of 粗宋")
    page.choose(12, "line", False, False)


def check_bad_input(page):
    long_text = "中" * 10000
    started = time.monotonic()
    page.set_value("text", long_text)
    too_long = "转换字符长度超出限制，请重试！"
    check(page.wait_for(lambda: page.status().startswith(too_long + "超出 19988 个字节"), "10,000 characters",
                        seconds=5), f"10,000 characters: status {page.status()!r}")
    check(time.monotonic() - started < 5, "10,000 characters took 5 s or more")
    check(count(page) == "20000 / 12 字节", f"the count of 10,000 characters: {count(page)!r}")
    page.set_value("text", "中\nA")  # a text box keeps no line breaks
    page.shows(command_art("中A")[0], "a line break in the value")
    page.paste_text("中\nA\r\nB")  # where a paste would make them spaces
    page.shows(command_art("中AB")[0], "pasted line breaks")
    # Half of a surrogate pair, as a broken paste leaves it (JSON cannot carry it).
    page.js("const box = document.getElementById('text'); box.value = '中' + String.fromCharCode(0xD800) + 'A';"
            "box.dispatchEvent(new Event('input', {bubbles: true}));")
    not_utf8 = "输入的文字不是有效的 UTF-8 编码，已跳过。"
    check(page.wait_for(lambda: page.status() == not_utf8, "a lone surrogate"),
          f"a lone surrogate: status {page.status()!r}")
    check(page.art() == "", "a lone surrogate: art shown")
    page.set_value("text", "A")
    # A symbol longer than the command takes is refused as the command
    # refuses it, and no art is shown.
    symbol = "符" * 340  # 1 KB of UTF-8
    page.set_value("custom-symbol", symbol)
    too_long_symbol = "符号太长：最多 64 个字节，而它有 1020 个字节"
    check(page.wait_for(lambda: page.status() == too_long_symbol, "a 1 KB symbol"),
          f"a 1 KB symbol: status {page.status()!r}")
    check(page.art() == "", "a 1 KB symbol: art shown")
    shown, told = command_art("A", ["-s", symbol])
    check(shown == "" and told.startswith("-s 的值太长：最多 64 个字节"), f"a 1 KB symbol: the command told {told!r}")
    page.set_value("custom-symbol", "")
    check_refused_as_the_command_refuses(page)


# What the command refuses, the page refuses with the same words: (the
# page's box, its value, the command's option, the page's message, the
# command's).
Refused = [("custom-symbol", "\t", "-s", "符号不能含换行符、回车符或制表符", "-s 的值不能含换行符、回车符或制表符"),
           ("blank", "。\t", "--blank", "空白处不能含换行符、回车符或制表符",
            "--blank 的值不能含换行符、回车符或制表符"),
           *[("wrap-bytes", value, "--wrap", "每行的字节数须是 2 到 12 之间的整数", "--wrap 的值须是 2 到 12 之间的整数")
             for value in ("0", "1", "-5", "2.5", "13", "99", "")]]


def check_refused_as_the_command_refuses(page):
    page.driver.find_element("css selector", "input[name=arrangement][value='wrap']").click()
    for box, value, option, message, command_message in Refused:
        original = page.js("return document.getElementById(arguments[0]).value", box)
        page.set_value(box, value)
        what = f"{value!r} in {box}"
        check(page.wait_for(lambda: page.status().startswith(message), what, seconds=5), f"{what}: status {page.status()!r}")
        check(page.art() == "", f"{what}: art shown")
        shown, told = command_art("A", [option, value] if value else [option, ""])
        check(shown == "" and told.startswith(command_message), f"{what}: the command told {told!r}")
        page.set_value(box, original)
    page.driver.find_element("css selector", "input[name=arrangement][value='line']").click()


def check_over_limit(page):
    """A seventh character keeps the six's art, says by how much it is over,
    and one tap on 换行 draws it."""
    six = "点阵字符画像"
    page.type_text(six)
    expected, _ = command_art(six)
    page.shows(expected, "six hanzi")
    page.driver.find_element("id", "text").send_keys("好")
    check(page.wait_for(lambda: "超出 2 个字节" in page.status(), "the seventh character"),
          f"a seventh character: status {page.status()!r}")
    check(page.art() == expected, "a seventh character: the last art is not kept")
    offer = page.driver.find_element("css selector", "#over-limit button[data-arrangement=wrap]")
    check(offer.is_displayed(), "a seventh character: no 换行 offered")
    check("汉字最多6个" in page.js("return document.getElementById('limit').textContent"),
          "the banner's limit hint")
    offer.click()
    wrap = page.js("return document.getElementById('wrap-bytes').value")
    page.shows(command_art(six + "好", ["--wrap", wrap])[0], "换行 offered over the limit")
    check("汉字最多6个" not in page.js("return document.getElementById('limit').textContent"),
          "the limit hint stays when 换行 has no limit")
    check(not offer.is_displayed(), "the 换行 offer stays once taken")
    page.driver.find_element("css selector", "input[name=arrangement][value='line']").click()


# The view of the art as pasted, in a font: (its font, or the monospace box
# ticked, the symbol, whether every line is as wide). ▇ is ambiguous-width:
# as wide as the ideographic space in Noto Sans CJK, narrower in WenQuanYi
# Micro Hei and in a monospace face; 回 is wide in both Chinese faces.
PastedFonts = [
    ('"Noto Sans CJK SC"', "▇", True),
    ('"WenQuanYi Micro Hei"', "▇", False),
    ('"WenQuanYi Micro Hei"', "回", True),
    ("monospace", "▇", False),
]


def lines_of(page, element_id):
    """Each line of an element's text as it is laid out: its cells, the rows
    it takes and its width."""
    return page.js("""
        const node = document.getElementById(arguments[0]).firstChild;
        const lines = [];
        let start = 0;
        for (const line of node.data.split('\\n').slice(0, -1)) {
            const range = document.createRange();
            range.setStart(node, start);
            range.setEnd(node, start + line.length);
            lines.push({cells: [...line].length, rows: range.getClientRects().length,
                        width: range.getBoundingClientRect().width});
            start += line.length + 1;
        }
        return lines;""", element_id)


def check_pasted_view(page):
    monospace = page.driver.find_element("id", "pasted-monospace")
    for font, symbol, lines_up in PastedFonts:
        what = f"as pasted in {font} with {symbol}"
        if (font == "monospace") != monospace.is_selected():
            monospace.click()
        page.js("document.getElementById('pasted').style.fontFamily = arguments[0]",
                "" if font == "monospace" else font)
        page.set_value("custom-symbol", symbol)
        page.type_text("中A")
        expected, _ = command_art("中A", ["-s", symbol])
        check(page.wait_for(lambda: page.js("return document.getElementById('pasted').textContent") == expected,
                            what), f"{what}: the view shows other art")
        page.js("return document.fonts.ready")
        widths = [line["width"] for line in lines_of(page, "pasted")]
        check((max(widths) - min(widths) < 0.5) == lines_up, f"{what}: line widths {widths}")
        def report():
            return page.js("return document.getElementById('pasted-lines').textContent")
        check(page.wait_for(lambda: ("每行一样宽" in report()) == lines_up, what),
              f"{what}: the view tells {report()!r}")
    page.js("document.getElementById('pasted').style.fontFamily = ''")
    monospace.click()
    page.set_value("custom-symbol", "")


def listed_line_ups(blank):
    """{preset: (name, message)} as quorvane-cli --list-symbols tells it for the blank."""
    listed = subprocess.run([cli, "--list-symbols", "--blank", blank], capture_output=True, text=True).stdout
    return {symbol: (name, told) for symbol, _, name, told in (line.split(" ") for line in listed.splitlines())}


def check_line_up(page):
    """Each preset button marks where it lines up with the blank, as the
    command tells; a typed symbol gets its line-up as it is typed, and the
    presets that line up everywhere when it does not."""
    for blank in ("\u3000", "."):
        page.set_value("blank", blank)
        expected = listed_line_ups(blank)
        shown = page.js("""return [...document.querySelectorAll('#symbols button[data-line-up]')].map((b) =>
            [b.dataset.symbol, b.dataset.lineUp, b.getAttribute('aria-label'), b.title,
             b.querySelector('.line-up-mark').textContent])""")
        check([symbol for symbol, *_ in shown] == list(expected), f"blank {blank!r}: buttons {shown}")
        for symbol, name, label, title, mark in shown:
            want, told = expected.get(symbol, ("?", "?"))
            check(name == want and label.endswith(told) and title == label and mark != "",
                  f"blank {blank!r}: the {symbol} button marks {name!r} {mark!r} {label!r}, the command {want!r} {told!r}")
    page.set_value("blank", "\u3000")
    Typed = [("#", True), ("\u2605", True), ("\u56DE", False), ("\U0001F600", True)]  # ★ in Chinese fonts, 回 everywhere
    for typed, warns in Typed:
        page.set_value("custom-symbol", typed)
        shown = page.js("""const p = document.getElementById('line-up');
            return {hidden: p.hidden, warns: p.classList.contains('warn'), text: p.textContent,
                    suggested: [...p.querySelectorAll('button')].map((b) => b.textContent)}""")
        _, note = command_art("A", ["-s", typed])
        told = note.partition("贴出后")[2].partition("。")[0] or "在各种字体里都对齐"
        check(not shown["hidden"] and shown["warns"] == warns and told in shown["text"],
              f"custom {typed!r}: {shown}, the command told {note!r}")
        check(shown["suggested"] == (["\u32A3", "\u56DE"] if warns else []), f"custom {typed!r}: suggests {shown}")
    page.set_value("custom-symbol", "#")
    page.driver.find_element("css selector", "#line-up button.suggestion").click()
    chosen = page.js("""return [document.getElementById('custom-symbol').value, document.getElementById('line-up').hidden,
        document.querySelector('#symbols [aria-pressed=true]')?.dataset.symbol]""")
    check(chosen == ["", True, "\u32A3"], f"a suggestion clicked: custom box, line-up hidden, pressed: {chosen}")
    # With a narrow blank the suggestions come with the ideographic space,
    # which choosing one restores, the marks with it.
    page.set_value("blank", ".")
    page.set_value("custom-symbol", "#")
    page.driver.find_element("css selector", "#line-up button.suggestion").click()
    restored = page.js("""return [document.getElementById('blank').value,
        document.querySelector('#symbols button[data-line-up]').dataset.lineUp]""")
    check(restored == ["\u3000", listed_line_ups("\u3000")["\u2587"][0]],
          f"a suggestion for a narrow blank: blank and the ▇ mark {restored}")
    page.driver.find_element("css selector", "#symbols button").click()  # ▇ again


def check_phone_width(page):
    page.driver.execute_cdp_cmd("Emulation.setDeviceMetricsOverride",
                                {"width": 360, "height": 740, "deviceScaleFactor": 2, "mobile": True})
    check_phone_fit(page)
    page.type_text("点阵字符画A")
    expected, _ = command_art("点阵字符画A")
    page.shows(expected, "at 360 px")
    page.js("return document.fonts.ready")
    # Each line of the art on one row, and every line as wide as its cells:
    # in any face but the pixel font the symbol and the blank differ.
    layout = page.js("""
        const art = document.getElementById('art');
        return {size: parseFloat(getComputedStyle(art).fontSize),
                scale: art.getBoundingClientRect().width / art.offsetWidth,  // fitted to the screen
                pageWidth: document.documentElement.scrollWidth};""")
    check(layout["pageWidth"] <= 360, f"at 360 px the page is {layout['pageWidth']} px wide")
    for number, line in enumerate(lines_of(page, "art"), 1):
        check(line["rows"] == 1, f"at 360 px art line {number} takes {line['rows']} rows")
        wanted = line["cells"] * layout["size"] * layout["scale"]
        check(abs(line["width"] - wanted) < 0.5,
              f"at 360 px art line {number} is {line['width']} px wide, not {wanted} ({line['cells']} cells)")
    check_touch_targets(page)
    page.driver.execute_cdp_cmd("Emulation.clearDeviceMetricsOverride", {})


def frames(page):
    """How wide the art's and the pasted art's frames are inside, the art as
    it is drawn in them, and what they scroll."""
    return page.js("""return [...document.querySelectorAll('.art-frame')].map((frame) => ({
        client: frame.clientWidth, drawn: frame.firstElementChild.getBoundingClientRect().width,
        scroll: frame.scrollWidth}))""")


def check_phone_fit(page):
    """A six-hanzi banner fits a 360 px screen whole, scaled down, and says
    so; at its real size its frame scrolls."""
    six = "点阵字符画像"
    page.type_text(six)
    page.shows(command_art(six)[0], "six hanzi at 360 px")
    page.js("return document.fonts.ready")
    wider = page.driver.find_element("id", "wider")
    check(page.wait_for(wider.is_displayed, "the note"), "at 360 px no note that the art is wider than the screen")
    for number, frame in enumerate(frames(page), 1):
        check(frame["drawn"] <= frame["client"], f"at 360 px art view {number} does not fit: {frame}")
    page.driver.find_element("id", "real-size").click()
    page.wait_for(lambda: "滚动" in wider.text, "the note at the real size")
    check(all(frame["scroll"] > frame["client"] for frame in frames(page)),
          f"at the real size the art's frames do not scroll: {frames(page)}")
    size = page.js("return getComputedStyle(document.getElementById('art')).fontSize")
    check(size == "12px", f"the real size draws at {size}")
    page.driver.find_element("id", "real-size").click()


def check_touch_targets(page):
    """Buttons, symbol buttons and the labels of radios and checkboxes at
    least 44 × 44 px at phone width."""
    small = page.js("""
        const targets = [...document.querySelectorAll('button, label:has(input[type=radio]),'
                                                      + 'label:has(input[type=checkbox])')];
        return targets.filter((target) => target.getClientRects().length > 0).map((target) => {
            const box = target.getBoundingClientRect();
            return {what: target.textContent.trim() || target.outerHTML, width: box.width, height: box.height};
        }).filter((box) => box.width < 44 || box.height < 44);""")
    check(small == [], f"targets smaller than 44 × 44 px: {small}")


# Each visible text's contrast with the colour behind it (WCAG's ratio of
# relative luminances), the lowest first.
Contrasts = """
    const channels = (color) => color.match(/[\\d.]+/g).map(Number);
    const luminance = (color) => {
        const [r, g, b] = channels(color).slice(0, 3).map((c) => {
            c /= 255;
            return c <= 0.03928 ? c / 12.92 : ((c + 0.055) / 1.055) ** 2.4;
        });
        return 0.2126 * r + 0.7152 * g + 0.0722 * b;
    };
    const behind = (element) => {
        for (let at = element; at; at = at.parentElement) {
            const color = getComputedStyle(at).backgroundColor;
            const parts = channels(color);
            if (parts.length === 3 || parts[3] === 1) return color;
        }
        return 'rgb(255, 255, 255)';
    };
    const texts = [...document.querySelectorAll('body *')].filter((element) =>
        element.getClientRects().length > 0 &&
        [...element.childNodes].some((node) => node.nodeType === Node.TEXT_NODE && node.data.trim() !== ''));
    return texts.map((element) => {
        const [a, b] = [luminance(getComputedStyle(element).color), luminance(behind(element))];
        return {what: element.id || element.textContent.trim().slice(0, 20),
                ratio: (Math.max(a, b) + 0.05) / (Math.min(a, b) + 0.05)};
    }).sort((x, y) => x.ratio - y.ratio);"""


def check_contrast(page):
    """Every text at 4.5:1 or more against its background in both themes,
    with the over-limit count and a line-up warning shown."""
    page.type_text("点阵字符画像好")
    page.set_value("custom-symbol", "#")
    for scheme in ("light", "dark"):
        page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia",
                                    {"features": [{"name": "prefers-color-scheme", "value": scheme}]})
        low = [text for text in page.js(Contrasts) if text["ratio"] < 4.5]
        check(low == [], f"in the {scheme} theme texts below 4.5:1: {low}")
    page.driver.execute_cdp_cmd("Emulation.setEmulatedMedia", {"features": []})
    page.set_value("custom-symbol", "")


def png_size(data):
    check(data[:8] == b"\x89PNG\r\n\x1a\n", "an icon is no PNG")
    return struct.unpack(">II", data[16:24])


def check_icons(address):
    """The manifest's icons of 192 and 512 px and a maskable one, and the
    home screen's icon on iOS, each a PNG of the size it says."""
    def fetched(name):
        with urllib.request.urlopen(urllib.parse.urljoin(address, name)) as response:
            return response.read()
    icons = json.loads(fetched("manifest.webmanifest"))["icons"]
    wanted = {("192x192", "any"), ("512x512", "any"), ("512x512", "maskable")}
    offered = {(icon["sizes"], icon.get("purpose", "any")) for icon in icons if icon["type"] == "image/png"}
    check(wanted <= offered, f"the manifest's PNG icons: {sorted(offered)}")
    for icon in icons:
        if icon["type"] == "image/png":
            width, height = png_size(fetched(icon["src"]))
            check(icon["sizes"] == f"{width}x{height}", f"{icon['src']} is {width}x{height}, not {icon['sizes']}")
    page = fetched("").decode()
    check('<link rel="apple-touch-icon" href="apple-touch-icon.png">' in page, "no apple-touch-icon")
    check(png_size(fetched("apple-touch-icon.png")) == (180, 180), "the apple-touch-icon is not 180 px")


def load_server_module():
    spec = importlib.util.spec_from_file_location("serve_web", Root / "tools/serve_web.py")
    server = importlib.util.module_from_spec(spec)
    spec.loader.exec_module(server)
    return server


def check_first_visit(downloads):
    """A first visit, until the service worker keeps the page, asks the
    server for each file once. Offline before 16 × 16 was ever chosen, the
    page says in Chinese that its font comes online, and stays at 12 × 12
    with the art of 12 × 12."""
    serve_web = load_server_module()
    asked = []

    class Counting(serve_web.Handler):
        def send_head(self):
            asked.append(urllib.parse.urlsplit(self.path).path)
            return super().send_head()

    def handler(*args, **kwargs):
        return Counting(*args, directory=str(site), **kwargs)

    with serve_web.http.server.ThreadingHTTPServer(("127.0.0.1", 0), handler) as server:
        threading.Thread(target=server.serve_forever, daemon=True).start()
        page = Page(f"http://127.0.0.1:{server.server_address[1]}/", downloads)
        try:
            page.open("?text=%E4%B8%AD")
            kept = page.wait_for(lambda: page.js("return navigator.serviceWorker.controller !== null"),
                                 "the service worker")
            check(kept, "a first visit: no service worker took the page")
            page.js("return navigator.serviceWorker.ready")
            server.shutdown()
            server.server_close()
            page.driver.find_element("css selector", "input[name=size][value='16']").click()
            offline = "16 × 16 的字体要在联网时第一次选用才会下载，现在连不上网，仍用 12 × 12。"
            check(page.wait_for(lambda: page.status() == offline, "16 × 16 offline"),
                  f"16 × 16 offline: status {page.status()!r}")
            size = page.js("return document.querySelector('input[name=size]:checked').value")
            check(size == "12" and page.art() == command_art("中")[0],
                  f"16 × 16 offline: {size} chosen, art {page.art()!r}")
        finally:
            page.driver.quit()
            server.shutdown()
    twice = sorted({path for path in asked if asked.count(path) > 1})
    check(twice == [], f"a first visit fetched these more than once: {twice} (of {asked})")
    for needed in ("/", "/app.mjs", "/quorvane.wasm", "/FZfixel12.ttf"):
        check(needed in asked, f"a first visit never fetched {needed}")


def check_offline(page, server):
    """Once the service worker keeps the files, the page draws without the server."""
    page.open("?text=%E4%B8%AD")
    check(page.wait_for(lambda: page.js("return navigator.serviceWorker.controller !== null"),
                        "the service worker"), "no service worker took the page")
    server.terminate()
    server.wait()
    page.driver.get(page.address + "?text=A")
    page.shows(command_art("A")[0], "offline")
    page.driver.get(page.address + "?text=%E7%82%B9&style=fangsong")  # fetched once, by check_styles
    page.shows(command_art("点", ["--style", "fangsong"])[0], "仿宋 offline")


def main():
    with tempfile.TemporaryDirectory() as scratch:
        downloads = os.path.join(scratch, "downloads")
        os.mkdir(downloads)
        server = subprocess.Popen(["/usr/bin/python3", str(Root / "tools/serve_web.py"), str(site), "0"],
                                  stdout=subprocess.PIPE, text=True)
        address = server.stdout.readline().strip()
        page = Page(address, downloads)
        try:
            page.open()
            check(page.js("return document.documentElement.lang") == "zh-CN", "the page's lang")
            check_first_view(page)
            check_drawn_with_the_keystroke(page)
            check_table(page)
            check_copy(page)
            check_downloads(page, downloads, scratch)
            check_bad_input(page)
            check_line_up(page)
            check_over_limit(page)
            check_contrast(page)
            check_pasted_view(page)
            check_phone_width(page)
            check_shared_address(page)
            check_icons(address)
            check_styles(page)
            check_offline(page, server)
        finally:
            page.driver.quit()
            server.kill()
        check_first_visit(downloads)
    if failures:
        print(json.dumps(failures, ensure_ascii=False, indent=1))
        sys.exit(1)
    print("web page: all checks passed")


main()
