// SPDX-License-Identifier: GPL-2.0-or-later
// Quorvane's dot-matrix text art for Node and bundlers: the library compiled
// to WebAssembly, with its pixel fonts. The art is byte for byte what
// quorvane-cli writes for the same options.
import createModule from './lib/quorvane_module.mjs';
import { connect } from './lib/calls.mjs';
import errors from './error.cjs';

const { QuorvaneError } = errors;
export { QuorvaneError };

const DefaultBlank = '\u3000';
const decoder = new TextDecoder();
const BooleanOptions = ['invert', 'crop'];
const Options = ['symbol', 'blank', 'size', 'layout', 'wrap', ...BooleanOptions];

const isNode = typeof process === 'object' && typeof process.versions?.node === 'string';

const moduleUrl = new URL('./lib/quorvane_module.wasm', import.meta.url);

function fontUrl(size) {
  return new URL(`./fonts/FZfixel${size}.ttf`, import.meta.url);
}

// Node's file functions, or nothing elsewhere.
async function nodeFiles() {
  return isNode ? import('fs') : null;
}

// The module with its WebAssembly: read from disk under Node, fetched
// elsewhere.
function loadModule(fs) {
  return createModule(fs ? { wasmBinary: fs.readFileSync(moduleUrl) } : { locateFile: () => moduleUrl.href });
}

// A file of the package to be read straight into the library's memory,
// sparing a copy of its megabytes.
class PackageFile {
  constructor(length, readInto) {
    this.length = length;
    this.readInto = readInto;
  }
}

function fileInto(fs, url) {
  const { size: length } = fs.statSync(url);
  return new PackageFile(length, (room) => {
    const file = fs.openSync(url, 'r');
    try {
      for (let at = 0; at < length;) {
        const read = fs.readSync(file, room, at, length - at, at);
        if (read === 0) throw new Error(`${url.pathname}：文件变短了`);
        at += read;
      }
    } finally {
      fs.closeSync(file);
    }
  });
}

// The package's own font files: read from disk at once under Node, so that a
// size is opened on its first use; fetched elsewhere.
function packagedFontLoader(fs) {
  if (fs) return (size) => fileInto(fs, fontUrl(size));
  return (size) => fetch(fontUrl(size)).then((response) => response.arrayBuffer());
}

function invalid(message) {
  return new QuorvaneError('INVALID_OPTION', message);
}

// The library's outcome names as codes: 'too-long' → 'TOO_LONG'.
function codeOf(outcome) {
  return outcome.toUpperCase().replaceAll('-', '_');
}

function checked(name, value, expected, isValid) {
  if (!isValid(value)) throw invalid(`${name} 须是${expected}，而它是 ${String(value)}`);
  return value;
}

function checkedText(name, value) {
  return checked(name, value, '字符串', (text) => typeof text === 'string');
}

class Quorvane {
  #library;
  #loadFont;
  #fonts = new Map();  // size → true once open, or the promise of opening it
  #defaultSymbol;

  constructor(library, loadFont) {
    this.#library = library;
    this.#loadFont = loadFont;
    [this.#defaultSymbol] = library.presetSymbols();
  }

  get maxByteLength() { return this.#library.maxByteLength; }
  get minWrapBytes() { return this.#library.minWrapBytes; }
  get sizes() { return [...this.#library.sizes]; }
  get presetSymbols() { return this.#library.presetSymbols(); }

  // Opens the font of that size, once; what the loader gives may be bytes
  // or a promise of them.
  loadFont(size) {
    if (!this.#library.sizes.includes(size)) return Promise.reject(this.#unknownSize(size));
    if (!this.#fonts.has(size)) this.#opening(size, this.#loadFont(size));
    return Promise.resolve(this.#fonts.get(size)).then(() => {});
  }

  text(input, options) { return this.#render(this.#request(input, options), 'text', 'renderString').text; }
  ansi(input, options) { return this.#render(this.#request(input, options), 'ansi', 'renderString').text; }
  svg(input, options) { return decoder.decode(this.#render(this.#request(input, options), 'svg', 'render').bytes); }
  png(input, options) { return this.#render(this.#request(input, options), 'png', 'render').bytes.slice(); }

  draw(input, options) {
    const request = this.#request(input, options);
    const { text, missing } = this.#render(request, 'text', 'renderString');  // read before the next call
    return { text, missing: [...missing], lineUp: this.#library.lineUp(request.symbol, request.blank) };
  }

  // Where art of the symbol and the blank lines up once pasted.
  lineUp(symbol = this.#defaultSymbol, blank = DefaultBlank) {
    return this.#library.lineUp(checkedText('symbol', symbol), checkedText('blank', blank));
  }

  // The library's refusal of a size it has no font for.
  #unknownSize(size) {
    try {
      this.#library.openFont(size, new Uint8Array());
    } catch (error) {
      return new QuorvaneError('UNKNOWN_SIZE', error.message);
    }
    throw new Error(`the library opened a font of ${size} pixels`);
  }

  // Opens a font from the loader's bytes, or from a file of the package.
  #open(size, loaded) {
    try {
      if (loaded instanceof PackageFile) this.#library.openFontWith(size, loaded.length, loaded.readInto);
      else this.#library.openFont(size, loaded instanceof Uint8Array ? loaded : new Uint8Array(loaded));
    } catch (error) {
      this.#fonts.delete(size);
      throw new QuorvaneError('FONT', error.message);
    }
    this.#fonts.set(size, true);
  }

  #opening(size, bytes) {
    const opening = Promise.resolve(bytes).then((loaded) => this.#open(size, loaded), (error) => {
      this.#fonts.delete(size);
      throw new QuorvaneError('FONT_NOT_LOADED', `${size} 像素的字体无法载入：${error.message}`);
    });
    opening.catch(() => {});  // told to whoever awaits loadFont, or asked again
    this.#fonts.set(size, opening);
  }

  // A font not opened yet is opened now when its loader gives the bytes at
  // once; one that must be waited for is refused until it is open.
  #ensureFont(size) {
    if (this.#fonts.get(size) === true) return;
    if (!this.#fonts.has(size)) {
      const bytes = this.#loadFont(size);
      if (typeof bytes?.then !== 'function') return this.#open(size, bytes);
      this.#opening(size, bytes);
    }
    throw new QuorvaneError('FONT_NOT_LOADED', `${size} 像素的字体还没有载入：先 await q.loadFont(${size})`);
  }

  #request(input, options = {}) {
    checkedText('文字', input);
    for (const name of Object.keys(options))
      if (!Options.includes(name)) throw invalid(`没有这个选项：${name}`);
    const { symbol = this.#defaultSymbol, blank = DefaultBlank, size = this.#library.sizes[0], wrap } = options;
    const layout = options.layout ?? (wrap === undefined ? 'line' : 'wrap');
    checkedText('symbol', symbol);
    checkedText('blank', blank);
    checked('size', size, '数', (value) => typeof value === 'number');
    const layouts = this.#library.arrangements;
    checked('layout', layout, ` ${layouts.join('、')} 之一`, (value) => layouts.includes(value));
    if (wrap !== undefined && layout !== 'wrap') throw invalid(`wrap 只用于 layout: 'wrap'，不能与 '${layout}' 同用`);
    for (const name of BooleanOptions)
      checked(name, options[name] ?? false, ' true 或 false', (value) => typeof value === 'boolean');
    const wrapBytes = wrap ?? this.#library.maxByteLength;
    checked('wrap', wrapBytes, '整数', Number.isInteger);
    return { text: input, symbol, blank, size, arrangement: layout, wrapBytes,
      invert: options.invert ?? false, crop: options.crop ?? false };
  }

  // Draws the request with the library's render or renderString.
  #render(request, format, how) {
    if (this.#library.sizes.includes(request.size)) this.#ensureFont(request.size);  // the library refuses others
    const drawn = this.#library[how](request, format);
    if (!drawn.generated) throw new QuorvaneError(codeOf(drawn.outcome), drawn.status);
    return drawn;
  }
}

// The library, ready to draw with the fonts of the sizes given (the smaller
// unless told) open. loadFont(size) gives the bytes of a font file, or a
// promise of them: the package's own files unless told.
export async function createQuorvane({ sizes, loadFont } = {}) {
  const fs = await nodeFiles();
  const library = connect(await loadModule(fs));
  const quorvane = new Quorvane(library, loadFont ?? packagedFontLoader(fs));
  await Promise.all((sizes ?? library.sizes.slice(0, 1)).map((size) => quorvane.loadFont(size)));
  return quorvane;
}
