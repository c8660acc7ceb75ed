// SPDX-License-Identifier: GPL-2.0-or-later
// The one error the package throws, shared by its ESM and CommonJS entry
// points so that `instanceof` holds whichever a program loaded.
'use strict';

// What the library refused, with a code that stays the same from version to
// version and the library's own message, the one quorvane-cli prints.
class QuorvaneError extends Error {
  constructor(code, message) {
    super(message);
    this.name = 'QuorvaneError';
    this.code = code;
  }
}

exports.QuorvaneError = QuorvaneError;
