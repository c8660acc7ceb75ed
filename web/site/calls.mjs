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

  // Copies the bytes into the module's memory for the call.
  function withBytes(bytes, use) {
    const pointer = module._malloc(bytes.length || 1);
    try {
      module.HEAPU8.set(bytes, pointer);
      return use(pointer, bytes.length);
    } finally {
      module._free(pointer);
    }
  }

  // The texts of a drawing go into one buffer in the module's memory, kept
  // from call to call and grown when a text needs more.
  let scratch = 0;
  let scratchSize = 0;
  function scratchOf(size) {
    if (size > scratchSize) {
      module._free(scratch);
      scratchSize = Math.max(size, 2 * scratchSize, 256);
      scratch = module._malloc(scratchSize);
    }
    return scratch;
  }

  // Writes the texts one after another into the module's memory; their
  // pointers and lengths. A UTF-16 code unit takes at most 3 bytes of UTF-8.
  function placeTexts(texts) {
    let pointer = scratchOf(texts.reduce((sum, text) => sum + 3 * text.length, 0));
    return texts.map((text) => {
      const room = module.HEAPU8.subarray(pointer, pointer + 3 * text.length);
      const length = loneSurrogate.test(text) ? placed(room, utf8Of(text)) : encoder.encodeInto(text, room).written;
      pointer += length;
      return [pointer - length, length];
    });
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
      placeTexts([options.text, options.symbol, options.blank]);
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
    return {
      generated: outcome === 'generated', outcome, length: word(drawingAt['text-bytes']),
      ...(utf16 ? { text: utf16Of(art) } : { bytes: art }),
      status: decoder.decode(bytesAt(drawingAt.status, drawingAt['status-length'])),
      missing: decoder.decode(bytesAt(drawingAt.missing, drawingAt['missing-length'])),
    };
  }

  return {
    constants,
    maxByteLength: constants['limit.max-byte-length'],
    minWrapBytes: constants['limit.min-wrap-bytes'],
    sizes: [constants['size.small'], constants['size.large']],

    // Opens the font file of that size in the library; throws an Error with
    // the library's reason when it cannot.
    openFont(size, bytes) {
      withBytes(bytes, (pointer, length) => {
        if (module._quorvane_open_font(size, pointer, length) !== 0)
          throw new Error(module.UTF8ToString(module._quorvane_status()));
      });
    },

    // The art of the text in a format ('text', 'ansi', 'svg', 'png'), as
    // quorvane-cli draws it with the same options ({ text, symbol, blank,
    // size, arrangement, wrapBytes, invert, crop }), and the text's length,
    // in one call to the module: { generated, outcome, status, length,
    // bytes, missing }, outcome the name of the result ('generated',
    // 'too-long', …) or of why nothing could be drawn ('font-not-open', …),
    // length the text's CP936 bytes (-1 when it is not UTF-8), missing the
    // characters the font lacks, and bytes a view of the module's memory,
    // good until its next call.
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
      const [[symbolAt], [blankAt]] = placeTexts([`${symbol}\0`, `${blank}\0`]);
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
