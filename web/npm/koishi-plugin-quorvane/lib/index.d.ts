// SPDX-License-Identifier: GPL-2.0-or-later
import { Context, Schema } from 'koishi';

export const name: 'quorvane';

export interface Config {
  symbol: string;
  blank: string;
  size: 12 | 16;
  image: boolean;
}

export const Config: Schema<Config>;

export function apply(ctx: Context, config: Config): void;
