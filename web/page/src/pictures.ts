// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later
//
// Pictures at the screen's own sharpness: each has a 1x and a 2x file, and
// the browser takes the one its pixel ratio needs.

import { assetUrl } from './asset_names';

export function setPicture(img: HTMLImageElement, name: string): void {
  if (img.dataset.picture === name) return;
  img.dataset.picture = name;
  const one = assetUrl(name);
  const two = assetUrl(`${name}@2x`);
  img.src = one;
  img.srcset = two ? `${one} 1x, ${two} 2x` : '';
}

export function picture(name: string, className: string): HTMLImageElement {
  const img = document.createElement('img');
  img.className = className;
  img.alt = '';
  img.draggable = false;
  setPicture(img, name);
  return img;
}
