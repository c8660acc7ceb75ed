// SPDX-License-Identifier: GPL-2.0-or-later
// A Koishi plugin: "点阵 <text>" answers with the text's dot-matrix art.
'use strict';

const { Schema, h } = require('koishi');
const { createQuorvane, QuorvaneError } = require('quorvane');

exports.name = 'quorvane';

exports.Config = Schema.object({
  symbol: Schema.string().default('\u2587').description('有笔画的点所用的文字'),
  blank: Schema.string().default('\u3000').description('没有笔画的点所用的文字（默认全角空格）'),
  size: Schema.union([Schema.const(12).description('12 × 12'), Schema.const(16).description('16 × 16')])
    .default(12).description('点阵的大小'),
  image: Schema.boolean().default(false).description('默认回复 PNG 图片，而不是文字'),
});

// The library's options from the command's and the Config's.
function artOptions(options, config) {
  return {
    symbol: options.symbol ?? config.symbol,
    blank: options.blank ?? config.blank,
    size: options.size ?? config.size,
    ...(options.vertical ? { layout: 'vertical' } : {}),
    ...(options.wrap !== undefined ? { wrap: options.wrap } : {}),
    invert: Boolean(options.invert),
    crop: Boolean(options.crop),
  };
}

// The art as a text element, which Koishi sends as it is: a plain string
// reply would be parsed as markup, and the blanks of its first and last rows
// trimmed as white space. A text the library refuses is answered with the
// library's message.
function reply(quorvane, text, options, image) {
  try {
    return image ? h.image(Buffer.from(quorvane.png(text, options)), 'image/png')
      : h.text(quorvane.text(text, options));
  } catch (error) {
    if (error instanceof QuorvaneError) return h.text(error.message);
    throw error;
  }
}

exports.apply = (ctx, config) => {
  const quorvane = createQuorvane();
  ctx.command('点阵 <text:text>', '把文字画成点阵字符画')
    .option('symbol', '-s <symbol:string> 有笔画的点所用的文字')
    .option('blank', '-b <blank:string> 没有笔画的点所用的文字')
    .option('size', '--size <size:number> 点阵的大小：12 或 16')
    .option('vertical', '-v 竖排：每个字一块，自上而下')
    .option('wrap', '-w <bytes:number> 每这么多字节（2 到 12，汉字 2、字母 1）换一行')
    .option('invert', '-i 反色')
    .option('crop', '-c 裁掉四周没有笔画的行和列')
    .option('image', '-p 回复 PNG 图片')
    .option('image', '-t 回复文字', { value: false })
    .action(async ({ options }, text) =>
      reply(await quorvane, text ?? '', artOptions(options, config), options.image ?? config.image));
};
