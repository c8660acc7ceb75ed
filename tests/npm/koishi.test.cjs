// SPDX-License-Identifier: GPL-2.0-or-later
// The Koishi plugin in a Koishi app with the mock adapter: what it sends, as
// a before-send listener sees it (the mock client trims what it hands back).
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');

const { App } = require('koishi');
const mock = require('@koishijs/plugin-mock').default;
const plugin = require('koishi-plugin-quorvane');
const { command, commandFile } = require('./command.cjs');

// The elements sent for each message the user sends, in an app with the
// plugin configured so.
async function replies(config, messages) {
  const app = new App();
  app.plugin(mock);
  app.plugin(plugin, config);
  const sent = [];
  app.on('before-send', (session) => { sent.push(session.elements); });
  const client = app.mock.client('123');
  await app.start();
  for (const message of messages) await client.receive(message);
  return sent;
}

function onlyText(elements) {
  assert.equal(elements.length, 1);
  assert.equal(elements[0].type, 'text');
  return elements[0].attrs.content;
}

test('the art is sent whole, every blank of every row', async () => {
  const table = [
    ['点阵 中A', '中A', {}],
    ['点阵 ab', 'ab', {}],
    ['点阵 -v --size 16 -s # 点阵', '点阵', { layout: 'vertical', size: 16, symbol: '#' }],
    ['点阵 -w 2 -i -c 中文A', '中文A', { wrap: 2, invert: true, crop: true }],
    ['点阵 -b . 中A', '中A', { blank: '.' }],
  ];
  const sent = await replies({}, table.map(([message]) => message));
  table.forEach(([message, text, options], index) => {
    const art = command(text, options).stdout.toString();
    assert.ok(art.startsWith('\u3000') || options.blank || options.crop, `${message}: art that starts with a blank`);
    assert.equal(onlyText(sent[index]), art, message);
  });
});

test('a refused text is answered with the library\'s message', async () => {
  const [tooLong, empty] = await replies({}, ['点阵 一二三四五六七', '点阵']);
  assert.equal(onlyText(tooLong), '转换字符长度超出限制，请重试！');
  assert.equal(onlyText(empty), '请输入要生成点阵的字符串！');
});

test('a picture is the command\'s PNG, by option or by the Config', async () => {
  const fromOption = await replies({}, ['点阵 -p 中A']);
  const fromConfig = await replies({ image: true, size: 16 }, ['点阵 中A', '点阵 -t 中A']);
  const pictures = [[fromOption[0], {}], [fromConfig[0], { size: 16 }]];
  for (const [elements, options] of pictures) {
    assert.equal(elements.length, 1);
    assert.equal(elements[0].type, 'img');
    const [kind, data] = elements[0].attrs.src.split(',');
    assert.equal(kind, 'data:image/png;base64');
    assert.deepEqual(Buffer.from(data, 'base64'), commandFile('中A', options, 'png'));
  }
  assert.equal(onlyText(fromConfig[1]), command('中A', { size: 16 }).stdout.toString());
});
