// SPDX-License-Identifier: GPL-2.0-or-later
// A typed program over the package's ESM entry, compiled with tsc --strict:
// the declared types fit what a bot writes, and refuse what is wrong.
import { createQuorvane, QuorvaneError, type ArtOptions, type Quorvane } from 'quorvane';

const q: Quorvane = await createQuorvane({ sizes: [12, 16] });
const options: ArtOptions = { symbol: '#', size: 16, layout: 'wrap', wrap: 4, invert: true, crop: false };
const art: string = q.text('中A', options);
const picture: Uint8Array = q.png('中A');
const { text, missing }: { text: string; missing: string[] } = q.draw('한');
try {
  q.svg('一二三四五六七');
} catch (error) {
  if (error instanceof QuorvaneError && error.code === 'TOO_LONG') console.log(error.message);
}
// @ts-expect-error: sizes are 12 and 16
q.text('中A', { size: 14 });
// @ts-expect-error: no such layout
q.text('中A', { layout: 'diagonal' });
console.log(art, picture.length, text, missing, q.maxByteLength);
const where: 'everywhere' | 'chinese-fonts' | 'monospace' | 'nowhere' = q.lineUp('回', '\u3000');
console.log(where, q.draw('中A').lineUp);
