// Writes the static site: node web/build.mjs <out> <file or folder>...
// The page's sources and the given files (the core module, the icons) go into a folder named
// for their contents, <out>/<version>/; beside it only what must keep its address: index.html
// (which names that folder), the manifest and the service worker. A page thus never runs files
// of two versions, and a cache in between cannot mix them: a new version is a new folder.
import { createHash } from 'node:crypto';
import { mkdir, readFile, readdir, rm, stat, writeFile } from 'node:fs/promises';
import { basename, dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath } from 'node:url';

const here = dirname(fileURLToPath(import.meta.url));
const [out, ...extra] = process.argv.slice(2);
if (!out) {
  console.error('usage: node web/build.mjs <out> [file or folder]...');
  process.exit(2);
}
const target = resolve(out);

// The files that keep their address: the page, the manifest, the worker.
const TOP = ['index.html', 'manifest.webmanifest', 'sw.js'];

const given = [];
for (const item of extra) {
  const info = await stat(item);
  if (info.isDirectory()) given.push(...(await readdir(item)).map((n) => join(item, n)));
  else given.push(item);
}
const sources = join(here, 'page', 'src');
const inputs = (await readdir(sources))
  .filter((name) => !TOP.includes(name))
  .map((name) => join(sources, name))
  .concat(given)
  .sort();

const files = new Map(); // name -> contents
for (const input of inputs) {
  const name = basename(input);
  if (files.has(name) || TOP.includes(name)) throw new Error(`two files named ${name}`);
  files.set(name, await readFile(input));
}
const names = [...files.keys()].sort();
const folderHash = createHash('sha256');
for (const name of names) folderHash.update(name).update('\0').update(files.get(name)).update('\0');
const folder = folderHash.digest('hex').slice(0, 16);

const escape = (text) => text.replace(/[.*+?^${}()|[\]\\]/g, '\\$&');
// Every reference to a file of the folder, as an attribute or a manifest's "src", moves into it.
function relocate(text) {
  for (const name of names)
    text = text.replace(new RegExp(`((?:src|href)=|"src": )"${escape(name)}"`, 'g'), `$1"${folder}/${name}"`);
  return text;
}

// The page fetches everything it starts with at once rather than as each import is found:
// every module and the core's WebAssembly, before the entry module is even parsed.
function preloads() {
  const lines = [];
  for (const name of names) {
    if (extname(name) === '.mjs')
      lines.push(`<link rel="modulepreload" href="${folder}/${name}">`);
    else if (extname(name) === '.wasm')
      lines.push(`<link rel="preload" href="${folder}/${name}" as="fetch" type="application/wasm" crossorigin>`);
  }
  return lines.join('\n');
}

let page = relocate(await readFile(join(sources, 'index.html'), 'utf8'));
const entry = '<script src="';
if (!page.includes(entry)) throw new Error('index.html: no script to put the preloads before');
page = page.replace(entry, `${preloads()}\n${entry}`);
const manifest = relocate(await readFile(join(sources, 'manifest.webmanifest'), 'utf8'));

await rm(target, { recursive: true, force: true });
await mkdir(join(target, folder), { recursive: true });
for (const name of names) await writeFile(join(target, folder, name), files.get(name));
await writeFile(join(target, 'index.html'), page);
await writeFile(join(target, 'manifest.webmanifest'), manifest);

// The worker keeps every file; its version is the whole site's.
const kept = ['index.html', 'manifest.webmanifest', ...names.map((name) => `${folder}/${name}`)];
const siteHash = createHash('sha256').update(folder).update('\0').update(page).update('\0').update(manifest);
const version = siteHash.digest('hex').slice(0, 16);
const worker = (await readFile(join(sources, 'sw.js'), 'utf8'))
  .replace("'@VERSION@'", JSON.stringify(version))
  .replace("['@FILES@']", JSON.stringify(kept));
await writeFile(join(target, 'sw.js'), worker);
console.log(`web: ${kept.length + 1} files in ${out}, their folder ${folder}, version ${version}`);
