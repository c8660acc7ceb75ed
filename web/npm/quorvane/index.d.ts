// SPDX-License-Identifier: GPL-2.0-or-later
// The package's types, for both entry points.

/** The art's size: 12 × 12 or 16 × 16 font pixels to a Chinese character. */
export type ArtSize = 12 | 16;

/** One banner of at most 12 CP936 bytes, banners of `wrap` bytes, or one block a character stacked. */
export type Layout = 'line' | 'wrap' | 'vertical';

export interface ArtOptions {
  /** The text of a cell with ink (default "▇"): empty or several characters, at most 64 UTF-8 bytes. */
  symbol?: string;
  /** The text of a cell without ink (default U+3000, the ideographic space); the same limits. */
  blank?: string;
  /** Default 12. */
  size?: ArtSize;
  /** Default 'wrap' when `wrap` is given, 'line' otherwise. */
  layout?: Layout;
  /** CP936 bytes a wrapped banner holds, 2 to 12 (default 12); only with layout 'wrap'. */
  wrap?: number;
  /** Ink and blank exchanged. */
  invert?: boolean;
  /** Each banner (each character when vertical) without its empty rows and columns, before invert. */
  crop?: boolean;
}

/**
 * Where art lines up once pasted: in any font (symbol and blank both wide, or both emoji),
 * in Chinese fonts (an ambiguous width beside a wide or ambiguous one), in monospace fonts
 * and terminals only (both narrow), or nowhere (mixed widths, or no character at all).
 */
export type LineUp = 'everywhere' | 'chinese-fonts' | 'monospace' | 'nowhere';

/** The text art, the characters the font lacks (drawn as its .notdef box, each once), and where it lines up. */
export interface Drawing {
  text: string;
  missing: string[];
  lineUp: LineUp;
}

/**
 * Why nothing was drawn. The library's refusals of a text: 'EMPTY', 'TOO_LONG', 'NOT_UTF8'.
 * Of options: 'INVALID_OPTION', 'WRAP_OUT_OF_RANGE', 'SYMBOL_TOO_LONG', 'BLANK_TOO_LONG',
 * 'UNKNOWN_SIZE'. Of fonts and pictures: 'FONT_NOT_LOADED' (a size whose loader has not
 * given its font yet), 'FONT' (a font file the library cannot use), 'PICTURE' (a picture
 * too large to make).
 */
export type QuorvaneErrorCode =
  | 'EMPTY' | 'TOO_LONG' | 'NOT_UTF8'
  | 'INVALID_OPTION' | 'WRAP_OUT_OF_RANGE' | 'SYMBOL_TOO_LONG' | 'BLANK_TOO_LONG' | 'UNKNOWN_SIZE'
  | 'FONT_NOT_LOADED' | 'FONT' | 'PICTURE';

/** What the library refused; `message` is its own, as quorvane-cli prints it ("转换字符长度超出限制，请重试！"). */
export class QuorvaneError extends Error {
  constructor(code: QuorvaneErrorCode, message: string);
  readonly name: 'QuorvaneError';
  readonly code: QuorvaneErrorCode;
}

export interface Quorvane {
  /** The text lines, exactly what `quorvane-cli --format text` prints for the same options. */
  text(input: string, options?: ArtOptions): string;
  /** The same with the characters the font lacks. */
  draw(input: string, options?: ArtOptions): Drawing;
  /** Art for terminals, as `quorvane-cli --format ansi`. */
  ansi(input: string, options?: ArtOptions): string;
  /** An SVG picture, as `quorvane-cli --format svg`. */
  svg(input: string, options?: ArtOptions): string;
  /** A PNG picture, as `quorvane-cli --format png`. */
  png(input: string, options?: ArtOptions): Uint8Array;
  /** Where art of the symbol and the blank (default "▇" and U+3000) lines up once pasted. */
  lineUp(symbol?: string, blank?: string): LineUp;
  /** Opens the font of a size before its first use (needed only with a loader that gives promises). */
  loadFont(size: ArtSize): Promise<void>;
  /** The longest one-line text, in CP936 bytes (a Chinese character 2, ASCII 1). */
  readonly maxByteLength: number;
  /** The least a wrapped banner holds, in CP936 bytes. */
  readonly minWrapBytes: number;
  readonly sizes: ArtSize[];
  /** The desktop window's symbols, each once; the first is the default. */
  readonly presetSymbols: string[];
}

export interface CreateOptions {
  /** The sizes whose fonts are opened before the promise is kept (default [12]); others on first use. */
  sizes?: ArtSize[];
  /** The bytes of the font file of a size, or a promise of them (default: the package's own files). */
  loadFont?: (size: ArtSize) => Uint8Array | ArrayBuffer | Promise<Uint8Array | ArrayBuffer>;
}

export function createQuorvane(options?: CreateOptions): Promise<Quorvane>;
