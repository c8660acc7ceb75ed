// SPDX-License-Identifier: GPL-2.0-or-later
// Calling the library's WebAssembly module (web/quorvane_web.cpp), shared by
// the page and the npm package: the module's numbers read from the module
// itself, texts placed in its memory, a drawing in one call.

const decoder = new TextDecoder();

// The module's constants by name: { 'arrangement.line': 0, … }.
function constantsOf(module) {
  const lines = module.UTF8ToString(module._quorvane_constants()).trimEnd().split('\n');
  return Object.fromEntries(lines.map((line) => {
    const [name, value] = line.split(' ');
    return [name, Number(value)];
  }));
}

// The values of a group of constants by their names: { line: 0, … }.
function fieldsOf(constants, group) {
  const fields = {};
  for (const [name, value] of Object.entries(constants))
    if (name.startsWith(`${group}.`)) fields[name.slice(group.length + 1)] = value;
  return fields;
}

// The names of a group of constants by their numbers: { 0: 'line', … }.
function namesOf(constants, group) {
  return Object.fromEntries(Object.entries(fieldsOf(constants, group)).map(([name, value]) => [value, name]));
}

// UTF-8 as the library reads it. TextEncoder would turn half of a
// surrogate pair (a broken paste) into U+FFFD, and emscripten's encoder
// joins it with the next character: written as the three bytes it would
// take instead, it is rejected by the library as not UTF-8.
const encoder = new TextEncoder();
const loneSurrogate = /\p{Surrogate}/u;  // in a u-mode expression, a pair is one character
function utf8Of(text) {
  const bytes = [];
  for (const character of text) {  // whole characters, or lone surrogates
    const c = character.codePointAt(0);
    if (c < 0x80) bytes.push(c);
    else if (c < 0x800) bytes.push(0xC0 | c >> 6, 0x80 | c & 0x3F);
    else if (c < 0x10000) bytes.push(0xE0 | c >> 12, 0x80 | c >> 6 & 0x3F, 0x80 | c & 0x3F);
    else bytes.push(0xF0 | c >> 18, 0x80 | c >> 12 & 0x3F, 0x80 | c >> 6 & 0x3F, 0x80 | c & 0x3F);
  }
  return Uint8Array.from(bytes);
}

// A view of UTF-16 code units as a string: Node's Buffer reads it fastest.
const utf16Decoder = new TextDecoder('utf-16le');
const utf16Of = typeof Buffer === 'function'
  ? (bytes) => Buffer.from(bytes.buffer, bytes.byteOffset, bytes.length).toString('utf16le')
  : (bytes) => utf16Decoder.decode(bytes);

function placed(room, bytes) {
  room.set(bytes);
  return bytes.length;
}

// The library in a loaded module: its constants and limits, fonts opened
// from their files' bytes, and drawings.
export function connect(module) {
  const constants = constantsOf(module);
  const results = namesOf(constants, 'result');
  const failures = namesOf(constants, 'failure');

  const status = () => module.UTF8ToString(module._quorvane_status());
  const messages = {};  // the results' messages by outcome, once read

  // The texts of a drawing go into one buffer in the module's memory, kept
  // from call to call and grown when a text needs more: the symbol and the
  // blank, placed again only when they change, then the text.
  let scratch = 0;
  let scratchSize = 0;
  let cells = null;  // { symbol, blank, placed: [[pointer, length], [pointer, length]], end }

  function grownFor(size) {
    if (size <= scratchSize) return;
    module._free(scratch);
    scratchSize = Math.max(size, 2 * scratchSize, 256);
    scratch = module._malloc(scratchSize);
    cells = null;
  }

  // Writes the text as UTF-8 at the pointer; its length. A UTF-16 code unit
  // takes at most 3 bytes of UTF-8.
  function place(text, pointer) {
    const room = module.HEAPU8.subarray(pointer, pointer + 3 * text.length);
    return loneSurrogate.test(text) ? placed(room, utf8Of(text)) : encoder.encodeInto(text, room).written;
  }

  // The pointers and lengths of the text, the symbol and the blank.
  function placeTexts(text, symbol, blank) {
    grownFor(3 * (text.length + symbol.length + blank.length));
    if (cells?.symbol !== symbol || cells?.blank !== blank) {
      const symbolLength = place(symbol, scratch);
      const blankLength = place(blank, scratch + symbolLength);
      cells = { symbol, blank, placed: [[scratch, symbolLength], [scratch + symbolLength, blankLength]],
        end: scratch + symbolLength + blankLength };
    }
    return [[cells.end, place(text, cells.end)], ...cells.placed];
  }

  // Where the fields of the request and the drawing are, in 32-bit words
  // (their flags in bytes).
  const requestAt = fieldsOf(constants, 'request');
  const drawingAt = fieldsOf(constants, 'drawing');
  const wordAt = (field) => field >> 2;

  // The module's memory as words, made again when the memory has grown.
  let words = new Int32Array(0);
  function memoryWords() {
    if (words.buffer !== module.HEAPU8.buffer) words = new Int32Array(module.HEAPU8.buffer);
    return words;
  }

  // The module's request filled in with the options, after the texts are
  // placed (which may grow the memory).
  function fillRequest(options, format, utf16) {
    const [[text, textLength], [symbol, symbolLength], [blank, blankLength]] =
      placeTexts(options.text, options.symbol, options.blank);
    const request = module._quorvane_request();
    const heap = memoryWords();
    const word = (field, value) => { heap[wordAt(request + field)] = value; };
    const flag = (field, value) => { module.HEAPU8[request + field] = value ? 1 : 0; };
    word(requestAt.text, text);
    word(requestAt['text-length'], textLength);
    word(requestAt.symbol, symbol);
    word(requestAt['symbol-length'], symbolLength);
    word(requestAt.blank, blank);
    word(requestAt['blank-length'], blankLength);
    word(requestAt.size, options.size);
    word(requestAt.style, constants[`style.${options.style ?? 'song'}`]);
    word(requestAt.arrangement, constants[`arrangement.${options.arrangement}`]);
    word(requestAt['wrap-bytes'], options.wrapBytes);
    word(requestAt.format, constants[`format.${format}`]);
    flag(requestAt.invert, options.invert);
    flag(requestAt.crop, options.crop);
    flag(requestAt.utf16, utf16);
  }

  // The drawing of the request as filled in.
  function draw(utf16) {
    const drawing = module._quorvane_render();
    const heap = memoryWords();  // after the call: the memory may have grown
    const word = (field) => heap[wordAt(drawing + field)];
    const bytesAt = (field, lengthField) => {
      const pointer = word(field) >>> 0;
      return module.HEAPU8.subarray(pointer, pointer + (word(lengthField) >>> 0));
    };
    const result = word(drawingAt.result);
    const outcome = result >= 0 ? results[result] : failures[word(drawingAt.failure)];
    const art = bytesAt(drawingAt.art, drawingAt['art-length']);
    const lacking = word(drawingAt['missing-length']) > 0;
    const fromDefault = word(drawingAt['borrowed-length']) > 0;
    const statusOf = () => decoder.decode(bytesAt(drawingAt.status, drawingAt['status-length']));
    return {
      generated: outcome === 'generated', outcome, length: word(drawingAt['text-bytes']),
      text: utf16 ? utf16Of(art) : undefined,
      bytes: utf16 ? undefined : art,
      // A result's message is the same every time, unless characters the
      // font lacks, or a style draws from the default font, are named; why
      // nothing could be drawn may name numbers.
      status: result < 0 || lacking || fromDefault ? statusOf() : (messages[outcome] ??= statusOf()),
      missing: lacking ? decoder.decode(bytesAt(drawingAt.missing, drawingAt['missing-length'])) : '',
      borrowed: fromDefault ? decoder.decode(bytesAt(drawingAt.borrowed, drawingAt['borrowed-length'])) : '',
    };
  }

  return {
    constants,
    maxByteLength: constants['limit.max-byte-length'],
    minWrapBytes: constants['limit.min-wrap-bytes'],
    sizes: [constants['size.small'], constants['size.large']],
    arrangements: Object.keys(fieldsOf(constants, 'arrangement')),  // 'line', 'wrap', 'vertical'

    // Opens the font file of that size (and style, by its --style name,
    // Song's unless given) in the library from its `length` bytes, which
    // fill(room) writes into a view of the module's memory; throws an Error
    // with the library's reason when it cannot.
    openFontWith(size, length, fill, style = 'song') {
      const number = constants[`style.${style}`];
      const room = module._quorvane_font_room(size, number, length);
      if (room === 0) throw new Error(status());
      fill(module.HEAPU8.subarray(room, room + length));
      if (module._quorvane_open_font(size, number) !== 0) throw new Error(status());
    },

    // The same from the bytes of the file.
    openFont(size, bytes, style = 'song') {
      this.openFontWith(size, bytes.length, (room) => room.set(bytes), style);
    },

    // The art of the text in a format ('text', 'ansi', 'svg', 'png'), as
    // quorvane-cli draws it with the same options ({ text, symbol, blank,
    // size, style (Song's when none), arrangement, wrapBytes, invert,
    // crop }), and the text's length, in one call to the module:
    // { generated, outcome, status, length, bytes, missing, borrowed },
    // outcome the name of the result ('generated', 'too-long', …) or of why
    // nothing could be drawn ('font-not-open', …), length the text's CP936
    // bytes (-1 when it is not UTF-8), missing the characters the font
    // lacks, borrowed those a style draws from the default font, and bytes
    // a view of the module's memory, good until its next call.
    render(options, format) {
      fillRequest(options, format, false);
      return draw(false);
    },

    // The same for text or terminal art ('text', 'ansi'), with the art as a
    // string, `text` in place of `bytes`.
    renderString(options, format) {
      fillRequest(options, format, true);
      return draw(true);
    },

    // The library's name of where art of the symbol and the blank lines up
    // once pasted: 'everywhere', 'chinese-fonts', 'monospace' or 'nowhere'.
    // It reads NUL-terminated texts: one holding a NUL lines up nowhere.
    lineUp(symbol, blank) {
      if ((symbol + blank).includes('\0')) return 'nowhere';
      const [, [symbolAt], [blankAt]] = placeTexts('', `${symbol}\0`, `${blank}\0`);
      return module.UTF8ToString(module._quorvane_line_up(symbolAt, blankAt));
    },

    // What the user is told of each place art may line up, by its name.
    lineUpMessages() {
      const lines = module.UTF8ToString(module._quorvane_line_up_messages()).split('\n');
      return new Map(lines.map((line) => line.split('\t')));
    },

    // The window's preset symbols, each once and without its empty entries.
    presetSymbols() {
      return module.UTF8ToString(module._quorvane_preset_symbols()).split('\n');
    },
  };
}
