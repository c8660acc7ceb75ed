// SPDX-License-Identifier: GPL-2.0-or-later
// The page: draws the art with the library's WebAssembly module as the user
// types, with the same options and bytes as quorvane-cli.
import createQuorvane from './quorvane.js';
import { connect } from './calls.mjs';

const DefaultBlank = '\u3000';
const CopiedMessage = '已复制到粘贴板!';
const decoder = new TextDecoder();

const $ = (id) => document.getElementById(id);
const view = {
  text: $('text'), count: $('count'), symbols: $('symbols'), customSymbol: $('custom-symbol'),
  blank: $('blank'), wrapBytes: $('wrap-bytes'), invert: $('invert'), crop: $('crop'),
  art: $('art'), status: $('status'), copy: $('copy'), share: $('share'), lineUp: $('line-up'), limit: $('limit'),
  overLimit: $('over-limit'), views: $('views'), realSize: $('real-size'), wider: $('wider'),
  pasted: $('pasted'), pastedMonospace: $('pasted-monospace'), pastedLines: $('pasted-lines'),
};

// The built-in fonts the page offers, by the value of their choice: Song at
// either size and the 16-pixel styles of quorvane-cli --style, by their
// --style names.
const DefaultStyle = 'song';
const Faces = {
  12: { size: 12, style: DefaultStyle, file: 'FZfixel12.ttf', label: '12 × 12' },
  16: { size: 16, style: DefaultStyle, file: 'FZfixel16.ttf', label: '16 × 16' },
  'bold-song': { size: 16, style: 'bold-song', file: 'FZfixel16BoldSong.ttf', label: '粗宋 16 × 16' },
  fangsong: { size: 16, style: 'fangsong', file: 'FZfixel16Fangsong.ttf', label: '仿宋 16 × 16' },
};

let library;           // the library's calls, once its module is loaded
const fonts = {};      // choice -> promise of the font file's bytes, opened in the module and the page
const openFonts = new Set();  // the choices whose font the module has open
let maxByteLength;     // the library's limit of a one-line text, from the module
let defaultSymbol;     // the first of the window's preset symbols, from the module
let presetSymbols = [];
let lineUpMessages;    // the library's name of each line-up -> what the user is told of it
let symbol;
let shownArt = '';     // the text art shown, for copying and saving

// ---- Fonts: fetched once, given to the library and shown with

// The display face of a choice's font: QuorvanePixel12, QuorvanePixel16,
// QuorvanePixel16-fangsong...
function faceName(choice) {
  const { size, style } = Faces[choice];
  return style === DefaultStyle ? `QuorvanePixel${size}` : `QuorvanePixel${size}-${style}`;
}

// A file that could not be fetched at all: offline, or the server gone.
class Unreachable extends Error {}

// Fetches the font of a choice the first time it is chosen; the same bytes
// open in the library and become the display face of the art.
function loadFont(choice) {
  const { size, style, file } = Faces[choice];
  fonts[choice] ??= fetch(file)
    .catch(() => {
      throw new Unreachable('连不上网');  // the browser's own reason is in English
    })
    .then((response) => {
      if (!response.ok) throw new Error(`${file}：${response.status}`);
      return response.arrayBuffer();
    })
    .then(async (buffer) => {
      const face = new FontFace(faceName(choice), buffer);
      document.fonts.add(face);
      face.load().catch(() => {});  // the art is right without it, only drawn in another face
      await modulePromise;
      library.openFont(size, new Uint8Array(buffer), style);
      openFonts.add(choice);
    })
    .catch((error) => {
      delete fonts[choice];  // asked again at the next change (offline a moment, say)
      throw error;
    });
  return fonts[choice];
}

// ---- The options on the page, and in the address

function chosen(name) {
  return document.querySelector(`input[name="${name}"]:checked`).value;
}

function currentOptions() {
  // Until the module gives the preset symbols, the address's symbol stands.
  const chosenSymbol = view.customSymbol.value !== '' ? view.customSymbol.value : symbol ?? defaultSymbol;
  // A wrap width that is no whole number goes to the module as 0, which it
  // refuses as the command refuses it.
  const wrapBytes = view.wrapBytes.value === '' ? 0 : Number(view.wrapBytes.value);
  const face = chosen('size');
  return {
    text: view.text.value,
    symbol: chosenSymbol,
    blank: view.blank.value,
    face,
    size: Faces[face].size,
    style: Faces[face].style,
    arrangement: chosen('arrangement'),
    wrapBytes: Number.isInteger(wrapBytes) ? wrapBytes : 0,
    invert: view.invert.checked,
    crop: view.crop.checked,
  };
}

// The address that restores the art: only what differs from the defaults.
function shareAddress(options) {
  const query = new URLSearchParams();
  query.set('text', options.text);
  if (options.symbol !== defaultSymbol) query.set('symbol', options.symbol);
  if (options.blank !== DefaultBlank) query.set('blank', options.blank);
  const face = Faces[options.face];
  if (face.style !== DefaultStyle) query.set('style', face.style);
  else if (options.size !== 12) query.set('size', String(options.size));
  if (options.arrangement !== 'line') query.set('arrangement', options.arrangement);
  if (options.arrangement === 'wrap') query.set('wrap', String(options.wrapBytes));
  if (options.invert) query.set('invert', '1');
  if (options.crop) query.set('crop', '1');
  return `${location.pathname}?${query}`;
}

// The address follows the page a moment after the last change: replacing
// it takes longer than drawing the art on a slow phone, and Chrome ignores it when done on every keystroke of fast typing.
let addressTimer = 0;
function updateAddressSoon() {
  clearTimeout(addressTimer);
  addressTimer = setTimeout(updateAddress, 300);
}

function updateAddress() {
  clearTimeout(addressTimer);
  history.replaceState(null, '', shareAddress(currentOptions()));
}

function restoreFromAddress() {
  const query = new URLSearchParams(location.search);
  view.text.value = query.get('text') ?? '';
  if (query.has('symbol')) symbol = query.get('symbol');
  if (query.has('blank')) view.blank.value = query.get('blank');
  const check = (name, value) => {
    const input = document.querySelector(`input[name="${name}"][value="${value}"]`);
    if (input) input.checked = true;
  };
  if (query.has('size')) check('size', query.get('size'));
  if (query.has('style')) check('size', query.get('style'));
  if (query.has('arrangement')) check('arrangement', query.get('arrangement'));
  if (query.has('wrap')) view.wrapBytes.value = query.get('wrap');
  view.invert.checked = query.get('invert') === '1';
  view.crop.checked = query.get('crop') === '1';
}

// ---- Drawing

// Writes a text only when it changed: an unchanged one would be laid out again.
function showText(element, text) {
  if (element.textContent !== text) element.textContent = text;
}

// Shows or hides an element only when that changes: setting the attribute
// again, to the same value, has its style worked out again.
function showElement(element, shown) {
  if (element.hidden === shown) element.hidden = !shown;
}

const LimitHint = '（说明：汉字最多6个，英文字母最多12个）';
const NoLimitHint = '（换行、竖排时不限长度）';

function showCount(options, bytes) {
  const limited = options.arrangement === 'line';
  showText(view.count, bytes < 0 ? '' : limited ? `${bytes} / ${maxByteLength} 字节` : `${bytes} 字节`);
  view.count.classList.toggle('over', limited && bytes > maxByteLength);
  showText(view.limit, limited ? LimitHint : NoLimitHint);
}

function setStatus(text) {
  showText(view.status, text);
}

// The art is the one text node of its box, changed in place.
const artText = view.art.appendChild(document.createTextNode(''));
let firstArtShown = false;

function showArt(text, choice) {
  shownArt = text;
  if (artText.data !== text) artText.data = text;
  const size = Faces[choice].size;
  if (view.art.classList.contains('size16') !== (size === 16)) {
    view.art.classList.toggle('size16', size === 16);
    measureFrame();
  }
  // A style's face stands after the solid cells, in place of the 16-pixel font.
  view.art.style.fontFamily = Faces[choice].style === DefaultStyle ? '' : `"QuorvaneCells16", "${faceName(choice)}", monospace`;
  fitColumns(text);
  showPastedSoon();
  if (!firstArtShown && text !== '') {
    firstArtShown = true;
    performance.mark('first-art');
  }
}

// An empty text box shows what the page does, with the art of an example.
const ExampleText = '点阵';
const ExamplePrompt = '例：“点阵”的点阵字符画。在上面输入文字，这里就换成它的。';

function draw(options) {
  const example = options.text === '';
  const drawn = library.render(example ? { ...options, text: ExampleText } : options, 'text');
  showCount(options, example ? 0 : drawn.length);
  showOutcome(options, drawn, example);
}

// Over the limit the last art stays, marked as the last one, as the
// window's result view keeps it, with the way out of the limit at hand.
function showOutcome(options, drawn, example) {
  const over = drawn.outcome === 'too-long';
  if (!over) showArt(drawn.generated ? decoder.decode(drawn.bytes) : '', options.face);
  view.art.classList.toggle('stale', over && shownArt !== '');
  showElement(view.overLimit, over);
  if (over) setStatus(`${drawn.status}超出 ${drawn.length - maxByteLength} 个字节（横幅最多 ${maxByteLength} 个）` +
                      (shownArt === '' ? '' : '，下面仍是上一次的结果'));
  else setStatus(example && drawn.generated ? ExamplePrompt : drawn.status);
}

function chooseArrangement(arrangement) {
  document.querySelector(`input[name="arrangement"][value="${arrangement}"]`).checked = true;
  redraw();
}

// ---- Fitting the art to the screen

// The art in the pixel font is as wide as its longest line has cells (at
// most one em each) and as high as it has lines. Fitted, it is scaled as a
// whole to its frame, every line whole and still text to select and copy:
// laid out at its own size and drawn smaller, which a keystroke that
// changes its width lays out no differently, unlike a smaller font size.
// The frame's width and the art's sizes are read when they change, never
// in a keystroke.
const artFrame = $('art-frame');
const artSize = { columns: 0, lines: 0 };
const frameSize = { width: 0, pixel: 0, padding: 0 };
let artScale = 1;

function measureFrame() {
  const style = getComputedStyle(view.art);
  frameSize.width = artFrame.clientWidth;
  frameSize.pixel = parseFloat(style.getPropertyValue('--pixel'));
  frameSize.padding = 2 * parseFloat(style.paddingLeft);
  fitArt();
}

function fitColumns(text) {
  let columns = 1;
  let lines = 0;
  for (let start = 0; start < text.length; ++lines) {
    const end = text.indexOf('\n', start);
    const stop = end < 0 ? text.length : end;
    columns = Math.max(columns, stop - start);
    start = stop + 1;
  }
  if (columns === artSize.columns && lines === artSize.lines) return;
  artSize.columns = columns;
  artSize.lines = lines;
  fitArt();
}

function naturalWidth() {
  return artSize.columns * frameSize.pixel + frameSize.padding;
}

function fitArt() {
  const fitted = !view.realSize.checked;
  const scale = fitted && frameSize.width > 0 ? Math.min(1, frameSize.width / naturalWidth()) : 1;
  if (scale === artScale && fitted === view.views.classList.contains('fit')) return;
  artScale = scale;
  view.views.classList.toggle('fit', fitted);
  view.art.style.transform = scale < 1 ? `scale(${scale})` : '';
  artFrame.style.height = scale < 1 ? `${(artSize.lines * frameSize.pixel + frameSize.padding) * scale}px` : '';
}

function showRealSize() {
  fitArt();
  showPastedSoon();
}

// Whether the art at its own size is wider than its frame, and so shown
// smaller, or scrolled.
function tellWhetherWider() {
  showElement(view.wider, shownArt !== '' && naturalWidth() > frameSize.width + 0.5);
  showText(view.wider, view.realSize.checked ? '点阵比屏幕宽，请左右滚动查看。'
    : '点阵比屏幕宽，已整体缩小到屏幕宽度（复制的仍是原样）。');
}

// ---- The art as pasted: in the reader's own font

// Drawn when the browser is idle after the frame with the new art, not in
// the keystroke's own frame: measuring it lays it out. (Safari has no idle
// callbacks: a moment later there.)
const whenIdle = window.requestIdleCallback ?? ((then) => setTimeout(then, 50));
let pastedPending = false;
function showPastedSoon() {
  if (pastedPending) return;
  pastedPending = true;
  whenIdle(showPasted, { timeout: 300 });
}

function showPasted() {
  pastedPending = false;
  showText(view.pasted, shownArt);
  view.pasted.classList.toggle('monospace', view.pastedMonospace.checked);
  const widths = lineWidths(view.pasted);
  const size = parseFloat(getComputedStyle(view.pasted).fontSize);
  const widest = Math.max(0, ...widths);
  view.pasted.style.setProperty('--ems', String(Math.max(1, widest / size)));
  showText(view.pastedLines, linesReport(widths, size));
  tellWhetherWider();
}

// The width of each line of a text shown in an element, in pixels.
function lineWidths(element) {
  const node = element.firstChild;
  if (!node) return [];
  const widths = [];
  const range = document.createRange();
  for (let start = 0; start < node.data.length;) {
    const end = node.data.indexOf('\n', start);
    const stop = end < 0 ? node.data.length : end;
    range.setStart(node, start);
    range.setEnd(node, stop);
    widths.push(range.getBoundingClientRect().width);
    start = stop + 1;
  }
  return widths;
}

// Two lines of art are as wide as each other when they differ by less than
// this part of the font's size: what is left of rounding, not a cell.
const SameWidth = 0.02;

// Which lines are narrower than the widest in the font they are shown in.
function linesReport(widths, size) {
  if (widths.length === 0) return '';
  const widest = Math.max(...widths);
  const narrower = widths.flatMap((width, index) => (widest - width > SameWidth * size ? [index + 1] : []));
  const font = view.pastedMonospace.checked ? '等宽字体' : '这台设备的系统字体';
  if (narrower.length === 0) return `在${font}里每行一样宽：粘贴后是对齐的。`;
  const drift = (widest - Math.min(...widths)) / size;
  const shown = narrower.length > 8 ? `${narrower.slice(0, 8).join('、')} 等` : narrower.join('、');
  return `在${font}里第 ${shown} 行比最宽的行窄（最多差 ${drift.toFixed(1)} 个字宽）：` +
    '粘贴到用这种字体的地方会错位。回 田 ㊣ 这样的宽字符在各种字体里都对齐。';
}

// Draws the art of what the page holds now. With its font open that is done
// at once, so that the art changes in the frame that shows the keystroke;
// another font (16 pixels, a style) is fetched the first time it is chosen, and the art
// drawn when it is there. The promise is kept when the art is drawn.
let drawing = 0;
function redraw() {
  const options = currentOptions();
  const turn = ++drawing;
  updateAddressSoon();
  if (!library) return Promise.resolve();
  if (openFonts.has(options.face)) {
    draw(options);
    return Promise.resolve();
  }
  return loadFont(options.face).then(() => {
    if (turn === drawing) draw(options);  // a later change draws instead
  }, (error) => fontMissing(options.face, error));
}

// Offline, a size whose font was never fetched cannot be drawn: the page
// goes back to the size it has, so that the art shown is of the size chosen.
function fontMissing(choice, error) {
  if (choice === '12') {
    setStatus(`字体无法载入：${error.message}`);
    return;
  }
  const { label } = Faces[choice];
  document.querySelector('input[name="size"][value="12"]').checked = true;
  redraw().then(() => setStatus(error instanceof Unreachable
    ? `${label} 的字体要在联网时第一次选用才会下载，现在${error.message}，仍用 12 × 12。`
    : `${label} 的字体无法载入（${error.message}），仍用 12 × 12。`));
}

// ---- Copying, saving, sharing

async function copyText(text) {
  try {
    await navigator.clipboard.writeText(text);
  } catch {
    // No Clipboard API (an address that is not secure) or no permission:
    // the page copies a selection instead.
    const scratch = document.createElement('textarea');
    scratch.value = text;
    scratch.setAttribute('readonly', '');
    scratch.style.position = 'fixed';
    scratch.style.opacity = '0';
    document.body.append(scratch);
    scratch.select();
    const copied = document.execCommand('copy');
    scratch.remove();
    if (!copied) throw new Error('浏览器不允许复制');
  }
}

async function copyArt() {
  if (shownArt === '') {
    setStatus('没有可复制的点阵字符');
    return;
  }
  try {
    await copyText(shownArt);
    setStatus(CopiedMessage);
  } catch (error) {
    setStatus(`无法复制：${error.message}。请选中结果后手动复制。`);
  }
}

// The art's text as a file name: the characters that separate folders or
// that Windows refuses in a name become "_", as the window names its pictures.
function fileNameOf(text, extension) {
  const name = [...text].map((c) => ('/\\:*?"<>|'.includes(c) || c < ' ' ? '_' : c)).join('');
  return `${name || 'quorvane'}.${extension}`;
}

const SavedFormats = {
  png: { format: 'png', type: 'image/png' },
  svg: { format: 'svg', type: 'image/svg+xml' },
  txt: { format: 'text', type: 'text/plain;charset=utf-8' },
};

function save(extension) {
  const options = currentOptions();
  const { format, type } = SavedFormats[extension];
  const drawn = library.render(options, format);
  if (!drawn.generated) {
    setStatus(drawn.status);
    return;
  }
  const link = document.createElement('a');
  link.href = URL.createObjectURL(new Blob([drawn.bytes], { type }));
  link.download = fileNameOf(options.text, extension);
  document.body.append(link);
  link.click();
  link.remove();
  setTimeout(() => URL.revokeObjectURL(link.href), 10000);
}

async function share() {
  updateAddress();
  try {
    await navigator.share({ title: 'Quorvane 点阵字符画', text: shownArt, url: location.href });
  } catch (error) {
    if (error.name !== 'AbortError') setStatus(`无法分享：${error.message}`);
  }
}

async function copyLink() {
  updateAddress();
  try {
    await copyText(location.href);
    setStatus('已复制链接!');
  } catch (error) {
    setStatus(`无法复制：${error.message}`);
  }
}

// ---- The symbol buttons

function symbolButton(label, value) {
  const button = document.createElement('button');
  button.type = 'button';
  button.textContent = label;
  button.dataset.symbol = value;
  button.setAttribute('aria-pressed', String(value === symbol));
  button.addEventListener('click', () => {
    symbol = value;
    view.customSymbol.value = '';
    markSymbol();
    showLineUp();
    redraw();
  });
  return button;
}

function markSymbol() {
  const custom = view.customSymbol.value !== '';
  for (const button of view.symbols.children)
    button.setAttribute('aria-pressed', String(!custom && button.dataset.symbol === symbol));
}

// The window's preset symbols as buttons, each once, and one for no symbol
// at all (the list's empty entries). A symbol from the address that is none
// of them goes into the custom box.
function buildSymbols() {
  const presets = library.presetSymbols();
  presetSymbols = presets;
  defaultSymbol = presets[0];
  symbol ??= defaultSymbol;
  readLineUpMessages();
  for (const preset of presets) {
    const button = symbolButton(preset, preset);
    button.dataset.codePoint = `U+${preset.codePointAt(0).toString(16).toUpperCase().padStart(4, '0')}`;
    button.dataset.lineUp = '';
    const mark = document.createElement('span');
    mark.className = 'line-up-mark';
    mark.setAttribute('aria-hidden', 'true');
    button.append(mark);
    view.symbols.append(button);
  }
  const empty = symbolButton('不画点', '');
  empty.classList.add('empty');
  view.symbols.append(empty);
  if (!presets.includes(symbol) && symbol !== '') {
    view.customSymbol.value = symbol;
    symbol = defaultSymbol;
  }
  markSymbol();
  markLineUps();
  showLineUp();
}

// ---- Where the art lines up once pasted

// The mark a preset button shows for each of the library's line-ups.
const LineUpMarks = { 'everywhere': '✓', 'chinese-fonts': '中', 'monospace': '等', 'nowhere': '✗' };

// The library's name of where art of the symbol and the blank lines up.
function lineUpOf(symbolText, blankText) {
  return library.lineUp(symbolText, blankText);
}

function readLineUpMessages() {
  lineUpMessages = library.lineUpMessages();
}

// Each preset button's mark, against the blank as it is now.
function markLineUps() {
  for (const button of view.symbols.querySelectorAll('button[data-line-up]')) {
    const lineUp = lineUpOf(button.dataset.symbol, view.blank.value);
    button.dataset.lineUp = lineUp;
    button.querySelector('.line-up-mark').textContent = LineUpMarks[lineUp];
    const label = `符号 ${button.dataset.symbol} ${button.dataset.codePoint}，${lineUpMessages.get(lineUp)}`;
    button.setAttribute('aria-label', label);
    button.title = label;
  }
}

// The presets that line up everywhere with the blank, as buttons that
// choose them.
function suggestionButtons(blankText) {
  return presetSymbols.filter((preset) => lineUpOf(preset, blankText) === 'everywhere').map((preset) => {
    const button = document.createElement('button');
    button.type = 'button';
    button.className = 'suggestion';
    button.textContent = preset;
    button.addEventListener('click', () => {
      symbol = preset;
      view.customSymbol.value = '';
      view.blank.value = blankText;
      markSymbol();
      markLineUps();
      showLineUp();
      redraw();
    });
    return button;
  });
}

// What a symbol or blank the user typed lines up with, as it is typed, and
// the presets that line up everywhere. A preset with the default blank says
// it by its button's mark alone.
function showLineUp() {
  const options = currentOptions();
  const typed = view.customSymbol.value !== '' || options.blank !== DefaultBlank;
  view.lineUp.hidden = !typed;
  if (!typed) return;
  const lineUp = lineUpOf(options.symbol, options.blank);
  view.lineUp.classList.toggle('warn', lineUp !== 'everywhere');
  const told = `符号“${options.symbol}”和空白“${options.blank}”贴出后${lineUpMessages.get(lineUp)}。`;
  if (lineUp === 'everywhere') {
    view.lineUp.replaceChildren(told);
    return;
  }
  // No preset lines up everywhere with a narrow blank: they do with the default one.
  let suggestions = suggestionButtons(options.blank);
  let offered = '在各种字体里都对齐的预设符号：';
  if (suggestions.length === 0) {
    suggestions = suggestionButtons(DefaultBlank);
    offered = '空白用全角空格时，在各种字体里都对齐的预设符号：';
  }
  view.lineUp.replaceChildren(told, offered, ...suggestions);
}

// A text box turns a pasted line break into a space; the art's text has
// none, as the window drops them, so they are dropped.
function pasteWithoutLineBreaks(event) {
  const pasted = event.clipboardData?.getData('text/plain');
  if (pasted === undefined || !/[\r\n]/.test(pasted)) return;
  event.preventDefault();
  const box = view.text;
  box.setRangeText(pasted.replace(/[\r\n]/g, ''), box.selectionStart, box.selectionEnd, 'end');
  box.dispatchEvent(new Event('input', { bubbles: true }));
}

// ---- Start

const modulePromise = createQuorvane().then((loaded) => {
  library = connect(loaded);
  ({ maxByteLength } = library);
  view.wrapBytes.min = String(library.minWrapBytes);
  view.wrapBytes.max = String(maxByteLength);
});

function start() {
  restoreFromAddress();
  for (const input of document.querySelectorAll('input'))
    input.addEventListener('input', () => {
      if (input === view.customSymbol) markSymbol();
      if (input === view.blank && library) markLineUps();
      if ((input === view.customSymbol || input === view.blank) && library) showLineUp();
      redraw();
    });
  view.text.addEventListener('paste', pasteWithoutLineBreaks);
  view.realSize.addEventListener('change', showRealSize);
  new ResizeObserver(measureFrame).observe(artFrame);
  view.pastedMonospace.addEventListener('change', showPastedSoon);
  for (const button of view.overLimit.querySelectorAll('button'))
    button.addEventListener('click', () => chooseArrangement(button.dataset.arrangement));
  view.copy.addEventListener('click', copyArt);
  for (const extension of Object.keys(SavedFormats))
    $(`save-${extension}`).addEventListener('click', () => save(extension));
  $('copy-link').addEventListener('click', copyLink);
  if (navigator.share) {
    view.share.hidden = false;
    view.share.addEventListener('click', share);
  }
  loadFont('12').catch(() => {});  // fetched beside the module, not after it
  modulePromise.then(() => {
    buildSymbols();
    return redraw();
  }).then(keepForOffline, (error) => setStatus(`无法载入点阵程序：${error.message}`));
}

// Registered once the first art is shown, so that keeping the files for
// later does not slow down the first visit.
function keepForOffline() {
  if ('serviceWorker' in navigator && location.protocol !== 'file:')
    navigator.serviceWorker.register('sw.js').catch(() => {});
}

start();
