// SPDX-License-Identifier: GPL-2.0-or-later
// The table of texts × options drawn by a Quorvane and by quorvane-cli, for
// the ESM and the CommonJS test alike: the same bytes, or the same refusal
// with the same message. Drawn twice: options changing at every text, and
// many texts (refused ones among them) with the same options in turn, as a
// bot draws them.
'use strict';

const assert = require('node:assert/strict');
const { command, Table } = require('./command.cjs');

function checkCase(q, QuorvaneError, { text, options }, expected) {
  const what = `${JSON.stringify(text)} ${JSON.stringify(options)}`;
  if (expected.status === 0) {
    const drawn = q.draw(text, options);
    assert.equal(drawn.text, expected.stdout.toString(), what);
    assert.equal(q.text(text, options), drawn.text, what);
    const note = drawn.missing.length > 0 ? expected.message : '';
    assert.equal(note.includes('字体中没有这些字符'), drawn.missing.length > 0, what);
    for (const character of drawn.missing) assert.ok(note.includes(character), `${what}: ${character}`);
  } else {
    assert.equal(expected.status, 1, `${what}: ${expected.message}`);
    assert.throws(() => q.text(text, options), (error) => error instanceof QuorvaneError &&
      error.message === expected.message, what);
  }
}

function checkTable(q, QuorvaneError) {
  const cases = Table.map((entry) => ({ entry, expected: command(entry.text, entry.options) }));
  const byOptions = [...cases].sort((a, b) =>
    JSON.stringify(a.entry.options).localeCompare(JSON.stringify(b.entry.options)));
  for (const { entry, expected } of [...cases, ...byOptions]) checkCase(q, QuorvaneError, entry, expected);
}

module.exports = { checkTable };
