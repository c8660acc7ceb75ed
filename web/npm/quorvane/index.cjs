// SPDX-License-Identifier: GPL-2.0-or-later
// The package for require(): the same library as index.mjs, which it loads
// when the first Quorvane is made.
'use strict';

const { QuorvaneError } = require('./error.cjs');

exports.QuorvaneError = QuorvaneError;
exports.createQuorvane = (options) => import('./index.mjs').then((library) => library.createQuorvane(options));
