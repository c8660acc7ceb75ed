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
  art: $('art'), status: $('status'), copy: $('copy'), share: $('share'), lineUp: $('line-up'),
};

let library;           // the library's calls, once its module is loaded
const fonts = {};      // size -> promise of the font file's bytes, opened in the module and the page
const openFonts = new Set();  // the sizes whose font the module has open
let maxByteLength;     // the library's limits, from the module
let minWrapBytes;
let defaultSymbol;     // the first of the window's preset symbols, from the module
let presetSymbols = [];
let lineUpMessages;    // the library's name of each line-up -> what the user is told of it
let symbol;
let shownArt = '';     // the text art shown, for copying and saving

// ---- Fonts: fetched once, given to the library and shown with

function fontFileName(size) {
  return `FZfixel${size}.ttf`;
}

// Fetches the font of that size the first time it is asked for; the same
// bytes open in the library and become the display face of the art.
function loadFont(size) {
  fonts[size] ??= fetch(fontFileName(size))
    .then((response) => {
      if (!response.ok) throw new Error(`${fontFileName(size)}：${response.status}`);
      return response.arrayBuffer();
    })
    .then(async (buffer) => {
      const face = new FontFace(`QuorvanePixel${size}`, buffer);
      document.fonts.add(face);
      face.load().catch(() => {});  // the art is right without it, only drawn in another face
      await modulePromise;
      library.openFont(size, new Uint8Array(buffer));
      openFonts.add(size);
    })
    .catch((error) => {
      delete fonts[size];  // asked again at the next change (offline a moment, say)
      throw error;
    });
  return fonts[size];
}

// ---- The options on the page, and in the address

function chosen(name) {
  return document.querySelector(`input[name="${name}"]:checked`).value;
}

function currentOptions() {
  // Until the module gives the preset symbols, the address's symbol stands.
  const chosenSymbol = view.customSymbol.value !== '' ? view.customSymbol.value : symbol ?? defaultSymbol;
  const wrapBytes = Number.parseInt(view.wrapBytes.value, 10);
  return {
    text: view.text.value,
    symbol: chosenSymbol,
    blank: view.blank.value,
    size: Number(chosen('size')),
    arrangement: chosen('arrangement'),
    wrapBytes: Number.isFinite(wrapBytes) ? Math.min(Math.max(wrapBytes, minWrapBytes), maxByteLength) : 4,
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
  if (options.size !== 12) query.set('size', String(options.size));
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

function showCount(options, bytes) {
  const limited = options.arrangement === 'line';
  showText(view.count, bytes < 0 ? '' : limited ? `${bytes} / ${maxByteLength} 字节` : `${bytes} 字节`);
  view.count.classList.toggle('over', limited && bytes > maxByteLength);
}

function setStatus(text) {
  showText(view.status, text);
}

// The art is the one text node of its box, changed in place.
const artText = view.art.appendChild(document.createTextNode(''));
let firstArtShown = false;

function showArt(text, size) {
  shownArt = text;
  if (artText.data !== text) artText.data = text;
  view.art.classList.toggle('size16', size === 16);
  if (!firstArtShown && text !== '') {
    firstArtShown = true;
    performance.mark('first-art');
  }
}

function draw(options) {
  const drawn = library.render(options, 'text');
  showCount(options, drawn.length);
  showArt(drawn.generated ? decoder.decode(drawn.bytes) : '', options.size);
  setStatus(drawn.status);
}

// Draws the art of what the page holds now. With its font open that is done
// at once, so that the art changes in the frame that shows the keystroke;
// the 16-pixel font is fetched the first time it is chosen, and the art
// drawn when it is there. The promise is kept when the art is drawn.
let drawing = 0;
function redraw() {
  const options = currentOptions();
  const turn = ++drawing;
  updateAddressSoon();
  if (!library) return Promise.resolve();
  if (openFonts.has(options.size)) {
    draw(options);
    return Promise.resolve();
  }
  return loadFont(options.size).then(() => {
    if (turn === drawing) draw(options);  // a later change draws instead
  }, (error) => setStatus(`字体无法载入：${error.message}`));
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

// ---- Start

const modulePromise = createQuorvane().then((loaded) => {
  library = connect(loaded);
  ({ maxByteLength, minWrapBytes } = library);
  view.wrapBytes.min = String(minWrapBytes);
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
  view.copy.addEventListener('click', copyArt);
  for (const extension of Object.keys(SavedFormats))
    $(`save-${extension}`).addEventListener('click', () => save(extension));
  $('copy-link').addEventListener('click', copyLink);
  if (navigator.share) {
    view.share.hidden = false;
    view.share.addEventListener('click', share);
  }
  loadFont(12).catch(() => {});  // fetched beside the module, not after it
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
