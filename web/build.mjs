// Writes the static site: node web/build.mjs <out> <file or folder>...
// Copies the page's sources and the given files (the core module, the icons) into <out> and
// writes the service worker with the list of every file and a version taken from their contents.
import { createHash } from 'node:crypto';
import { copyFile, mkdir, readFile, readdir, rm, stat, writeFile } from 'node:fs/promises';
import { basename, dirname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [out, ...extra] = process.argv.slice(2);
if (!out) {
  console.error('usage: node web/build.mjs <out> [file or folder]...');
  process.exit(2);
}
const target = resolve(out);
await rm(target, { recursive: true, force: true });
await mkdir(target, { recursive: true });

const given = [];
for (const item of extra) {
  const info = await stat(item);
  if (info.isDirectory()) given.push(...(await readdir(item)).map((n) => join(item, n)));
  else given.push(item);
}
const sources = join(here, 'page', 'src');
const inputs = (await readdir(sources))
  .filter((name) => name !== 'sw.js')
  .map((name) => join(sources, name))
  .concat(given);

const names = [];
const hash = createHash('sha256');
for (const input of inputs.sort()) {
  const name = basename(input);
  if (names.includes(name)) throw new Error(`two files named ${name}`);
  await copyFile(input, join(target, name));
  names.push(name);
}
names.sort();
for (const name of names) hash.update(name).update('\0').update(await readFile(join(target, name)));
const version = hash.digest('hex').slice(0, 16);

const worker = (await readFile(join(sources, 'sw.js'), 'utf8'))
  .replace("'@VERSION@'", JSON.stringify(version))
  .replace("['@FILES@']", JSON.stringify(names));
await writeFile(join(target, 'sw.js'), worker);
console.log(`web: ${names.length + 1} files in ${out}, version ${version}`);
