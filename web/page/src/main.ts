// SPDX-FileCopyrightText: 2026 The Brisko Qorva developers
// SPDX-License-Identifier: GPL-3.0-or-later

// A stand-in for the page until its real script arrives: it loads the rules
// engine the way the page must (by the hashed names the build generates) and
// says so, which is enough to try the site's build and serving end to end.

import { siteFiles } from "site-names";

interface EngineModule {
  ccall(name: string, returns: string | null, types: string[], args: unknown[]): unknown;
}
type EngineFactory = (options: { locateFile: (file: string, prefix: string) => string }) => Promise<EngineModule>;

const status = document.getElementById("status");

async function start(): Promise<void> {
  const loaded = (await import(`./${siteFiles["brisko_engine.mjs"]}`)) as { default: EngineFactory };
  // The engine asks for brisko_engine.wasm; the site serves it under its hash.
  const engine = await loaded.default({
    locateFile: (file, prefix) => prefix + (file.endsWith(".wasm") ? siteFiles["brisko_engine.wasm"] : file),
  });
  engine.ccall("bq_position", "string", [], []);
  if (status) status.textContent = "Ready";
}

start().catch(() => {
  if (status) status.textContent = "The game could not be loaded.";
});
