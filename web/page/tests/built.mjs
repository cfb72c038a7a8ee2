// Where the build put a file of the page: every file but index.html, the manifest and the
// service worker lies in the one folder named for its contents.
import { readdirSync } from 'node:fs';
import { join } from 'node:path';
import { pathToFileURL } from 'node:url';

export function versionFolder(root) {
  const folders = readdirSync(root, { withFileTypes: true }).filter((e) => e.isDirectory());
  if (folders.length !== 1) throw new Error(`${root}: ${folders.length} version folders, not one`);
  return folders[0].name;
}

export const builtFile = (root, name) => join(root, versionFolder(root), name);

// The built core for node, as the page loads it.
export async function builtCore(root) {
  const { loadCore } = await import(pathToFileURL(builtFile(root, 'core.mjs')).href);
  return loadCore();
}
