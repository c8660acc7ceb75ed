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

// The names of a group of constants by their numbers: { 0: 'line', … }.
function namesOf(constants, group) {
  const names = {};
  for (const [name, value] of Object.entries(constants))
    if (name.startsWith(`${group}.`)) names[value] = name.slice(group.length + 1);
  return names;
}

// UTF-8 as the library reads it. TextEncoder would turn half of a
// surrogate pair (a broken paste) into U+FFFD, and emscripten's encoder
// joins it with the next character: written as the three bytes it would
// take instead, it is rejected by the library as not UTF-8.
const encoder = new TextEncoder();
const loneSurrogate = /\p{Surrogate}/u;  // in a u-mode expression, a pair is one character
function utf8Of(text) {
  if (!loneSurrogate.test(text)) return encoder.encode(text);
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
  // pointers and lengths.
  function placeTexts(texts) {
    const encoded = texts.map(utf8Of);
    let pointer = scratchOf(encoded.reduce((sum, bytes) => sum + bytes.length, 0));
    return encoded.map((bytes) => {
      module.HEAPU8.set(bytes, pointer);
      pointer += bytes.length;
      return [pointer - bytes.length, bytes.length];
    });
  }

  // The module's request filled in with the options: a view on its memory
  // made after the texts are placed, which may have grown it.
  function fillRequest(options, format) {
    const [text, symbol, blank] = placeTexts([options.text, options.symbol, options.blank]);
    const request = module._quorvane_request();
    const memory = new DataView(module.HEAPU8.buffer);
    const word = (name, value) => memory.setInt32(request + constants[`request.${name}`], value, true);
    const flag = (name, value) => memory.setUint8(request + constants[`request.${name}`], value ? 1 : 0);
    [['text', text], ['symbol', symbol], ['blank', blank]].forEach(([name, [pointer, length]]) => {
      word(name, pointer);
      word(`${name}-length`, length);
    });
    word('size', options.size);
    word('arrangement', constants[`arrangement.${options.arrangement}`]);
    word('wrap-bytes', options.wrapBytes);
    word('format', constants[`format.${format}`]);
    flag('invert', options.invert);
    flag('crop', options.crop);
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
      fillRequest(options, format);
      const drawing = module._quorvane_render();
      // Read after the call: the module's memory may have grown, and its views with it.
      const memory = new DataView(module.HEAPU8.buffer);
      const at = (name) => drawing + constants[`drawing.${name}`];
      const word = (name) => memory.getInt32(at(name), true);
      const bytesAt = (name) => {
        const pointer = memory.getUint32(at(name), true);
        return module.HEAPU8.subarray(pointer, pointer + memory.getUint32(at(`${name}-length`), true));
      };
      const result = word('result');
      const outcome = result >= 0 ? results[result] : failures[word('failure')];
      return { generated: outcome === 'generated', outcome, status: decoder.decode(bytesAt('status')),
        length: word('text-bytes'), missing: decoder.decode(bytesAt('missing')), bytes: bytesAt('art') };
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
