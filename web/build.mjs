// Writes the static site: node web/build.mjs <out> <file or folder>...
// The page's sources and the given files (the core module with its glue and core.mjs, the icons)
// go, the modules bundled into one, into a folder named for their contents, <out>/<version>/;
// beside it only what must keep its address: index.html (which names that folder), the manifest
// and the service worker. A page thus never runs files of two versions, and a cache in between
// cannot mix them: a new version is a new folder.
import { createHash } from 'node:crypto';
import { mkdir, mkdtemp, readFile, readdir, rm, stat, writeFile } from 'node:fs/promises';
import { tmpdir } from 'node:os';
import { basename, dirname, extname, join, resolve } from 'node:path';
import { fileURLToPath, pathToFileURL } from 'node:url';
import { build } from 'esbuild';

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

// Every module of the page, the core's included, becomes one module, app.mjs: a browser then
// fetches four files at once rather than finding one import after another, and the form is built
// from the core's table, taken here from the same core, before the core itself has compiled.
const files = new Map(); // name -> contents
const modules = new Map();
for (const input of inputs) {
  const name = basename(input);
  if (files.has(name) || modules.has(name) || TOP.includes(name)) throw new Error(`two files named ${name}`);
  (extname(name) === '.mjs' ? modules : files).set(name, await readFile(input));
}
if (!modules.has('core.mjs')) throw new Error('no core.mjs among the given files');
let table;
const staging = await mkdtemp(join(tmpdir(), 'sandsynlighed-web-'));
try {
  for (const [name, contents] of modules) await writeFile(join(staging, name), contents);
  for (const name of files.keys()) if (extname(name) === '.wasm') await writeFile(join(staging, name), files.get(name));
  const { loadCore } = await import(pathToFileURL(join(staging, 'core.mjs')).href);
  table = (await loadCore()).table();
  await writeFile(join(staging, 'table.json'), JSON.stringify(table));
  const bundled = await build({
    entryPoints: [join(staging, 'app.mjs')],
    bundle: true,
    format: 'esm',
    platform: 'browser',
    // core.mjs reads the module's file itself under node only.
    external: ['node:*'],
    minify: true,
    charset: 'utf8',
    legalComments: 'none',
    write: false,
    logLevel: 'warning',
  });
  files.set('app.mjs', Buffer.from(bundled.outputFiles[0].contents));
} finally {
  await rm(staging, { recursive: true, force: true });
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

// The page's module and the core's WebAssembly are asked for before the first script, which
// holds up the parser while it runs, and before the module asking for the core has arrived.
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

// The words the page shows before its module runs, written in by the build from the core's
// table: "@texts.threshold.name@" is the table's texts.threshold.name, "@answers.upper.name@" its
// answers.upper.name.
function words(text) {
  const html = { '&': '&amp;', '<': '&lt;', '>': '&gt;', '"': '&quot;' };
  return text.replace(/@((?:texts|answers)(?:\.\w+)+)@/g, (marker, path) => {
    const value = path.split('.').reduce((at, key) => at?.[key], table);
    if (typeof value !== 'string') throw new Error(`index.html: ${marker} is no text of the table`);
    return value.replace(/[&<>"]/g, (c) => html[c]);
  });
}

let page = words(relocate(await readFile(join(sources, 'index.html'), 'utf8')));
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
