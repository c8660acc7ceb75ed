// SPDX-License-Identifier: GPL-2.0-or-later
// The quorvane package from CommonJS: the same art as from ESM, the same
// error class.
'use strict';

const assert = require('node:assert/strict');
const { test } = require('node:test');

const { createQuorvane, QuorvaneError } = require('quorvane');
const { checkTable } = require('./art_table.cjs');

test('the art is the command\'s for every text and option', async () => {
  checkTable(await createQuorvane(), QuorvaneError);
});

test('the error class is the ESM entry\'s', async () => {
  const esm = await import('quorvane');
  assert.equal(esm.QuorvaneError, QuorvaneError);
});
