// SPDX-License-Identifier: GPL-2.0-or-later
// quorvane-cli (QUORVANE_CLI) as the package's tests compare it, and the
// table of texts and options drawn by both.
'use strict';

const { spawnSync } = require('node:child_process');
const fs = require('node:fs');
const os = require('node:os');
const path = require('node:path');

// The command's arguments for the package's options.
function argumentsOf(options) {
  const flags = {
    symbol: (value) => ['-s', value],
    blank: (value) => ['--blank', value],
    size: (value) => ['--size', String(value)],
    layout: (value) => (value === 'vertical' ? ['--vertical'] : []),
    wrap: (value) => ['--wrap', String(value)],
    invert: (value) => (value ? ['--invert'] : []),
    crop: (value) => (value ? ['--crop'] : []),
  };
  return Object.entries(options).flatMap(([name, value]) => flags[name](value));
}

// What the command writes and says for the text: { status, stdout (bytes),
// message (its last line on standard error without the program's name) }.
function command(text, options = {}, format = 'text') {
  const run = spawnSync(process.env.QUORVANE_CLI, ['--format', format, ...argumentsOf(options), '--', text]);
  if (run.error) throw run.error;
  const said = run.stderr.toString().trimEnd().split('\n').pop();
  return { status: run.status, stdout: run.stdout, message: said.replace(/^quorvane-cli: /, '') };
}

// A picture the command writes to a file, as users make one.
function commandFile(text, options, extension) {
  const folder = fs.mkdtempSync(path.join(os.tmpdir(), 'quorvane-npm-'));
  try {
    const file = path.join(folder, `art.${extension}`);
    const run = spawnSync(process.env.QUORVANE_CLI, ['-o', file, ...argumentsOf(options), '--', text]);
    if (run.status !== 0) throw new Error(`quorvane-cli -o ${file}: ${run.stderr}`);
    return fs.readFileSync(file);
  } finally {
    fs.rmSync(folder, { recursive: true });
  }
}

// Full-width and ASCII texts, one the 12-byte limit refuses as a line, a
// space, a character the font lacks, and one whose first and last rows are
// blank (which chat programs trim when the art is sent as markup).
const Texts = ['中A', 'ab', '点阵文字生成', 'Quorvane Pix', '一二三四五六七', ' ', '한글', 'a b'];
const Options = [
  {},
  { size: 16 },
  { layout: 'vertical' },
  { wrap: 4 },
  { layout: 'wrap', wrap: 3 },
  { invert: true },
  { crop: true },
  { symbol: '#', blank: '.' },
  { symbol: '' },
  { symbol: '★☆', size: 16, layout: 'vertical', crop: true, invert: true },
];
const Table = Texts.flatMap((text) => Options.map((options) => ({ text, options })));

module.exports = { command, commandFile, Table };
