// SPDX-License-Identifier: GPL-2.0-or-later
// The same through the CommonJS entry.
import quorvane = require('quorvane');

async function main(): Promise<void> {
  const q: quorvane.Quorvane = await quorvane.createQuorvane();
  const art: string = q.text('中A', { layout: 'vertical' });
  // @ts-expect-error: invert is a boolean
  q.text('中A', { invert: 'yes' });
  console.log(art);
}

void main();
