// Where the build put a file of the page: every file but index.html, the manifest and the
// service worker lies in the one folder named for its contents.
import { readFileSync, readdirSync } from 'node:fs';
import { cp, readFile, unlink, writeFile } from 'node:fs/promises';
import { join, resolve } from 'node:path';
import { pathToFileURL } from 'node:url';
import { repo, site } from './harness.mjs';

export function versionFolder(root) {
  const folders = readdirSync(root, { withFileTypes: true }).filter((e) => e.isDirectory());
  if (folders.length !== 1) throw new Error(`${root}: ${folders.length} version folders, not one`);
  return folders[0].name;
}

export const builtFile = (root, name) => join(root, versionFolder(root), name);

// The core for node: core.mjs where scripts/web.sh built it (WEB_CORE_BUILD), the page's modules
// being bundled into one in the site. Its module must be the very one the site at `root` runs.
export async function builtCore(root) {
  const folder = resolve(repo, process.env.WEB_CORE_BUILD ?? 'build-web-core', 'site');
  const wasm = 'sandsynlighed-core.wasm';
  if (!readFileSync(join(folder, wasm)).equals(readFileSync(builtFile(root, wasm))))
    throw new Error(`${folder}: not the core of the site in ${root}; build both with scripts/web.sh build`);
  const { loadCore } = await import(pathToFileURL(join(folder, 'core.mjs')).href);
  return loadCore();
}

// A copy of the built site in `folder`, for a test: `changes` maps a file of the version folder
// to a function of its bytes giving the new ones (null: the file is gone); `first` is a classic
// script the page runs before its own, as an old or odd browser would be (every engine runs it
// alike, where an engine's own hook into a page would differ).
export async function copyOfSite(folder, { changes = {}, first } = {}) {
  await cp(site, folder, { recursive: true });
  for (const [name, change] of Object.entries(changes)) {
    const file = builtFile(folder, name);
    if (change === null) await unlink(file);
    else await writeFile(file, change(await readFile(file)));
  }
  if (first) {
    await writeFile(join(folder, 'first.js'), `(${first.toString()})();\n`);
    const index = join(folder, 'index.html');
    const page = await readFile(index, 'utf8');
    await writeFile(index, page.replace('<script ', '<script src="first.js"></script>\n<script '));
  }
  return folder;
}
