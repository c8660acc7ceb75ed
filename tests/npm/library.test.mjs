// SPDX-License-Identifier: GPL-2.0-or-later
// The quorvane package from ESM, installed from its packed file: the art,
// the pictures and the refusals against quorvane-cli's, and a program
// around it left as it was.
import assert from 'node:assert/strict';
import { spawnSync } from 'node:child_process';
import { test } from 'node:test';

import { createQuorvane, QuorvaneError } from 'quorvane';
import commandModule from './command.cjs';
import artTable from './art_table.cjs';

const { command, commandFile } = commandModule;

const q = await createQuorvane();

test('the art is the command\'s for every text and option', () => {
  artTable.checkTable(q, QuorvaneError);
});

// In a process of its own, as the test runner has handlers of its own.
test('no handler of the process\'s errors and exits is added', () => {
  const program = `
    const events = ['uncaughtException', 'unhandledRejection', 'exit', 'beforeExit', 'SIGINT'];
    const count = () => events.map((event) => process.listenerCount(event)).join(' ');
    const before = count();
    const { createQuorvane } = await import('quorvane');
    const q = await createQuorvane({ sizes: [12, 16] });
    try { q.text(''); } catch {}
    q.png('中A', { size: 16 });
    console.log(before === count() ? 'none added' : \`\${before} before, \${count()} after\`);`;
  const run = spawnSync(process.execPath, ['--input-type=module', '-e', program]);
  assert.equal(run.stderr.toString(), '');
  assert.equal(run.stdout.toString(), 'none added\n');
});

test('SVG, PNG and terminal art are the command\'s', () => {
  const table = [['中A', {}], ['点阵', { size: 16, invert: true, crop: true }], ['ab', { layout: 'vertical' }]];
  for (const [text, options] of table) {
    assert.equal(q.svg(text, options), commandFile(text, options, 'svg').toString(), text);
    assert.deepEqual(Buffer.from(q.png(text, options)), commandFile(text, options, 'png'), text);
    assert.equal(q.ansi(text, options), command(text, options, 'ansi').stdout.toString(), text);
  }
});

test('refusals have their codes and the library\'s messages', async () => {
  const long = 'x'.repeat(65);
  const table = [
    ['', {}, 'EMPTY', '请输入要生成点阵的字符串！'],
    ['一二三四五六七', {}, 'TOO_LONG', '转换字符长度超出限制，请重试！'],
    ['a\ud800', {}, 'NOT_UTF8', '输入的文字不是有效的 UTF-8 编码，已跳过。'],
    ['中A', { wrap: 1 }, 'WRAP_OUT_OF_RANGE', '每行的字节数须是 2 到 12 之间的整数'],
    ['中A', { wrap: 13 }, 'WRAP_OUT_OF_RANGE', '每行的字节数须是 2 到 12 之间的整数'],
    ['中A', { symbol: long }, 'SYMBOL_TOO_LONG', '符号太长：最多 64 个字节，而它有 65 个字节'],
    ['中A', { blank: long }, 'BLANK_TOO_LONG', '空白处太长：最多 64 个字节，而它有 65 个字节'],
    ['中A', { size: 14 }, 'UNKNOWN_SIZE', '没有 14 像素的点阵：只有 12 和 16'],
    ['中A', { layout: 'diagonal' }, 'INVALID_OPTION', /layout/],
    ['中A', { layout: 'vertical', wrap: 4 }, 'INVALID_OPTION', /wrap/],
    ['中A', { invert: 'yes' }, 'INVALID_OPTION', /invert/],
    ['中A', { symbol: 1 }, 'INVALID_OPTION', /symbol/],
    ['中A', { colour: '#FF0000' }, 'INVALID_OPTION', /colour/],
    [42, {}, 'INVALID_OPTION', /42/],
  ];
  for (const [text, options, code, message] of table) {
    for (const draw of [q.text, q.svg, q.png].map((method) => method.bind(q))) {
      assert.throws(() => draw(text, options), (error) => error instanceof QuorvaneError && error.code === code &&
        (message instanceof RegExp ? message.test(error.message) : error.message === message),
      `${JSON.stringify(text)} ${JSON.stringify(options)}`);
    }
  }
  await assert.rejects(q.loadFont(14), { code: 'UNKNOWN_SIZE', message: '没有 14 像素的点阵：只有 12 和 16' });
});

test('where art lines up is the command\'s', () => {
  const listed = spawnSync(process.env.QUORVANE_CLI, ['--list-symbols']).stdout.toString().trimEnd().split('\n');
  assert.deepEqual(q.presetSymbols, listed.map((line) => line.split(' ')[0]));
  for (const line of listed) {
    const [symbol, , lineUp] = line.split(' ');
    assert.equal(q.lineUp(symbol), lineUp, line);
    assert.equal(q.draw('中A', { symbol }).lineUp, lineUp, line);
  }
  const table = [['ab', '..', 'monospace'], ['\u2587\u2587', '\u3000\u3000', 'chinese-fonts'], ['', '\u3000', 'nowhere'],
    ['a', '\u3000', 'nowhere'], ['\u56DE', '\u3000', 'everywhere'], ['a\0', '.', 'nowhere']];
  for (const [symbol, blank, lineUp] of table) {
    assert.equal(q.lineUp(symbol, blank), lineUp, `${symbol} ${blank}`);
    if (!symbol.includes('\0')) assert.equal(q.draw('中A', { symbol, blank }).lineUp, lineUp, `${symbol} ${blank}`);
  }
});

test('fonts from a loader of one\'s own, opened when given', async () => {
  const { readFile } = await import('node:fs/promises');
  const fontFile = (size) => readFile(new URL(`fonts/FZfixel${size}.ttf`, import.meta.resolve('quorvane')));
  const fetched = await createQuorvane({ loadFont: fontFile });
  assert.equal(fetched.text('中A'), q.text('中A'));
  assert.throws(() => fetched.text('中A', { size: 16 }), { code: 'FONT_NOT_LOADED' });
  await fetched.loadFont(16);
  assert.equal(fetched.text('中A', { size: 16 }), command('中A', { size: 16 }).stdout.toString());
  await assert.rejects(createQuorvane({ loadFont: () => new Uint8Array(100) }),
    (error) => error instanceof QuorvaneError && error.code === 'FONT' && error.message !== '');
  await assert.rejects(createQuorvane({ loadFont: () => Promise.reject(new Error('offline')) }),
    { code: 'FONT_NOT_LOADED', message: /offline/ });
});
