// What the browser tests share: the built site served on a free port, a browser of the engine
// named by ENGINE (chromium, firefox or webkit; chromium when unset), and the form's actions as a
// user does them. A page offers the few calls the tests make, named as in playwright, in every
// engine alike; `engine.cannot` says what this engine cannot do under automation, and why.
import { spawn } from 'node:child_process';
import { after, before } from 'node:test';
import { once } from 'node:events';
import { writeFile } from 'node:fs/promises';
import { dirname, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { CANNOT, ENGINES, Unsupported, startEngine } from './engines.mjs';

const here = dirname(fileURLToPath(import.meta.url));
export const repo = resolve(here, '..', '..', '..');
export const site = resolve(process.env.WEB_SITE ?? resolve(repo, 'build', 'web'));

export const engineName = process.env.ENGINE ?? 'chromium';
if (!ENGINES.includes(engineName)) throw new Error(`ENGINE=${engineName}: one of ${ENGINES.join(' ')}`);
export { Unsupported };

// One server and one browser for a test file: started before its tests, handed to `take` (which
// may prepare more), and stopped after them.
export function serveAndLaunch(take) {
  let server, browser;
  before(async () => {
    server = await startServer();
    browser = await launch();
    await take(server, browser);
  });
  after(async () => {
    // The server stops even where the browser's close fails, or the file would never end.
    try {
      await browser?.close();
    } finally {
      await server?.stop();
    }
  });
}

// `env`: more of web/serve.mjs's settings (SERVE_COMPRESS).
export async function startServer(root = site, env = {}) {
  const child = spawn(process.execPath, [resolve(repo, 'web', 'serve.mjs'), root], {
    env: { ...process.env, ...env, PORT: '0' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: child.stdout });
  const [first] = await once(lines, 'line');
  // The address printed says localhost; 127.0.0.1 is the same secure context without a lookup.
  const url = first.trim().replace('//localhost:', '//127.0.0.1:');
  return {
    url,
    // The hold on a file, where the server was started with SERVE_CONTROL=1 (web/serve.mjs):
    // 'hold', 'stall', 'pace' (with `more`: {parts, every}), 'release' or 'held' (how many
    // requests wait) for the file at `path`.
    control: (what, path, more = {}) =>
      fetch(`${url}__${what}?${new URLSearchParams({ path, ...more })}`).then((r) => r.text()),
    async stop() {
      if (child.exitCode !== null) return;
      child.kill('SIGTERM');
      await once(child, 'exit');
    },
  };
}

// A browser of this run's engine, Danish or English unless a page asks for another language.
export async function launch({ danish = false, locale, args = [] } = {}) {
  const engine = await startEngine(engineName, { locale: locale ?? (danish ? 'da-DK' : 'en-US'), args });
  return new Browser(engine);
}

// Why this engine cannot do the thing named (an option of openPage or 'clipboard', 'offline',
// 'requests'), or null where it can.
export function cannot(feature) {
  return CANNOT[engineName][feature] ?? null;
}

// In a test: skips it, saying why, where this engine cannot do one of the things named.
export function needs(t, ...features) {
  const reasons = features.map(cannot).filter(Boolean);
  if (reasons.length === 0) return false;
  t.skip(`${engineName}: ${reasons.join('; ')}`);
  return true;
}

class Browser {
  constructor(engine) {
    this.engine = engine;
    this.name = engine.name;
  }

  async newContext(options = {}) {
    const session = await this.engine.open(options);
    return new Context(session);
  }

  close() {
    return this.engine.close();
  }
}

class Context {
  constructor(session) {
    this.session = session;
    this.native = session.native;
  }

  async newPage() {
    this.page = new Page(this.session);
    return this.page;
  }

  setOffline(offline) {
    return this.session.setOffline(offline);
  }

  // Lets the page read and write the clipboard.
  grantPermissions(_permissions, { origin }) {
    return this.session.allowClipboard(origin);
  }

  cookies() {
    return this.session.cookies();
  }

  // Chromium's DevTools protocol, for measurements only Chromium can make.
  newCDPSession(page) {
    if (!this.native.context.newCDPSession) throw new Unsupported(`${engineName} has no DevTools protocol`);
    return this.native.context.newCDPSession(page.native.page);
  }

  close() {
    return this.session.close();
  }
}

// A fresh profile per page: its own storage, service worker and clipboard. Options: danish or
// locale, viewport, deviceScaleFactor, colorScheme, forcedColors, isMobile, hasTouch.
export async function openPage(browser, url, options = {}) {
  const { danish, ...rest } = options;
  const context = await browser.newContext({ ...(danish !== undefined && { locale: danish ? 'da-DK' : 'en-US' }), ...rest });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  await page.goto(url);
  await ready(page);
  return { context, page, problems };
}

// Up: the form takes input and the core has loaded (the form may come first).
export async function ready(page) {
  await page.waitForSelector('html[data-ready="true"][data-core="loaded"]', { timeout: 15000 });
}

// The three panels as the status bar shows them; a figure's significant figures after it are
// answers.mjs's (smallFigures).
export const report = (page) =>
  page.$$eval('#report .figure', (figures) => figures.map((f) => f.firstChild?.textContent ?? ''));
export const smallFigures = (page) =>
  page.$$eval('#report .figure', (figures) => figures.map((f) => f.querySelector('.small')?.textContent ?? ''));

export const drawingName = (page) => page.getAttribute('#drawing', 'aria-label');

const fieldsOf = (distribution) =>
  `input[name="distribution"][value="${distribution}"] >> xpath=ancestor::div[contains(@class,"distribution")]`;

// Picks a distribution by its key as a click on its radio button does, then writes its fields.
export async function fill(page, { distribution, fields = [], threshold, correlation }) {
  const radio = page.locator(`input[name="distribution"][value="${distribution}"]`);
  if (!(await radio.isChecked())) await radio.check();
  const inputs = page.locator(`${fieldsOf(distribution)}//input[@type="text"]`);
  for (let i = 0; i < fields.length; i++) await inputs.nth(i).fill(fields[i]);
  if (correlation !== undefined)
    await page.locator(`${fieldsOf(distribution)}//input[@type="checkbox"]`).setChecked(correlation);
  if (threshold !== undefined) await page.fill('#threshold', threshold);
}

// The number of parameter fields a distribution's row has.
export const fieldCount = (page, distribution) => page.locator(`${fieldsOf(distribution)}//input[@type="text"]`).count();

// The message of the open "Error" box, or null when none opened.
export async function errorMessage(page) {
  const open = await page.$eval('#error', (d) => d.open);
  return open ? page.textContent('#error-message') : null;
}

export async function closeError(page) {
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('error').open);
}

// Runs an action that makes the page load anew, and waits for the new page to be ready.
export async function reloadedBy(page, action) {
  const mark = `m${Math.random()}`;
  await page.evaluate((m) => {
    window.__before = m;
  }, mark);
  await action();
  await until(page, (m) => window.__before !== m && document.readyState === 'complete', 15000, mark);
  await ready(page);
}

// The colours of a screenshot's pixels, as [r, g, b] counts.
export async function pixels(page, selector) {
  const png = await page.locator(selector).screenshot();
  return page.evaluate(async (bytes) => {
    const blob = new Blob([new Uint8Array(bytes)], { type: 'image/png' });
    const bitmap = await createImageBitmap(blob);
    const canvas = new OffscreenCanvas(bitmap.width, bitmap.height);
    const ctx = canvas.getContext('2d');
    ctx.drawImage(bitmap, 0, 0);
    const data = ctx.getImageData(0, 0, bitmap.width, bitmap.height).data;
    const counts = {};
    for (let i = 0; i < data.length; i += 4) {
      const key = `${data[i]},${data[i + 1]},${data[i + 2]}`;
      counts[key] = (counts[key] ?? 0) + 1;
    }
    return counts;
  }, [...png]);
}

// WCAG's contrast ratio of two sRGB colours.
export function contrast(a, b) {
  const channel = (c) => {
    const v = c / 255;
    return v <= 0.04045 ? v / 12.92 : ((v + 0.055) / 1.055) ** 2.4;
  };
  const luminance = ([r, g, b]) => 0.2126 * channel(r) + 0.7152 * channel(g) + 0.0722 * channel(b);
  const [hi, lo] = [luminance(a), luminance(b)].sort((x, y) => y - x);
  return (hi + 0.05) / (lo + 0.05);
}

// Polls a condition in the page until it gives something truthy, and returns that. The condition
// may be asynchronous; an evaluation cut short by a navigation counts as not yet.
export async function until(page, condition, timeout = 15000, arg) {
  const end = Date.now() + timeout;
  for (;;) {
    let value;
    try {
      value = await page.evaluate(condition, arg);
    } catch (error) {
      if (!navigating(error) || Date.now() > end) throw error;
    }
    if (value) return value;
    if (Date.now() > end) throw new Error(`not reached within ${timeout} ms: ${String(condition).slice(0, 300)}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}

const navigating = (error) =>
  /context was destroyed|navigat|detached|Target closed|no such window|JavaScript execution context|Frame was detached|discarded|unload/i.test(
    String(error),
  );

// ---- the page ------------------------------------------------------------------------------

// Finds elements from a chain of steps: CSS selectors, XPath, nth, and role queries. The role
// and accessible name are the ones the HTML gives (explicit role, else the element's implicit
// one; aria-labelledby, aria-label, label, legend, content, title), for the markup this page
// uses; elements hidden from everybody (display: none, visibility: hidden, aria-hidden) are left
// out of role queries, as assistive technology leaves them out.
const LOCATE = `((steps) => {
  const shown = (e) => e.checkVisibility({ visibilityProperty: true }) && !e.closest('[aria-hidden="true"]');
  const implicit = (e) => {
    const tag = e.localName;
    const type = (e.getAttribute('type') || 'text').toLowerCase();
    if (tag === 'input') return { radio: 'radio', checkbox: 'checkbox', button: 'button', submit: 'button',
      reset: 'button', text: 'textbox', search: 'searchbox', email: 'textbox', tel: 'textbox', url: 'textbox',
      number: 'spinbutton' }[type] || null;
    return { button: 'button', fieldset: 'group', dialog: 'dialog', output: 'status', textarea: 'textbox',
      select: 'combobox', main: 'main', form: 'form', h1: 'heading', h2: 'heading', h3: 'heading',
      img: 'img', a: e.hasAttribute('href') ? 'link' : null }[tag] || null;
  };
  const role = (e) => (e.getAttribute('role') || '').trim().split(/\\s+/)[0] || implicit(e);
  const squash = (s) => s.replace(/\\s+/g, ' ').trim();
  const text = (node) => {
    if (node.nodeType === Node.TEXT_NODE) return node.textContent;
    if (node.nodeType !== Node.ELEMENT_NODE) return '';
    if (node.getAttribute('aria-hidden') === 'true' || !node.checkVisibility({ visibilityProperty: true })) return '';
    if (node.localName === 'input' && ['text', 'search', ''].includes(node.type)) return node.value;
    if (node.localName === 'input') return '';
    if (node.hasAttribute('aria-label')) return node.getAttribute('aria-label');
    return [...node.childNodes].map(text).join('');
  };
  const name = (e) => {
    const by = e.getAttribute('aria-labelledby');
    if (by) return squash(by.split(/\\s+/).map((id) => document.getElementById(id)).filter(Boolean)
      .map((r) => [...r.childNodes].map(text).join('')).join(' '));
    const label = e.getAttribute('aria-label');
    if (label && label.trim()) return squash(label);
    if (e.labels && e.labels.length) return squash([...e.labels].map((l) => [...l.childNodes].map(text).join('')).join(' '));
    if (e.localName === 'fieldset') {
      const legend = [...e.children].find((c) => c.localName === 'legend');
      if (legend) return squash(text(legend));
    }
    if (['button', 'heading', 'link'].includes(role(e))) return squash([...e.childNodes].map(text).join(''));
    if (e.localName === 'input' && ['button', 'submit', 'reset'].includes(e.type)) return squash(e.value);
    return squash(e.getAttribute('title') || '');
  };
  const matches = (got, wanted, exact) => {
    if (wanted === undefined) return true;
    if (wanted && wanted.regexp) return new RegExp(wanted.regexp, wanted.flags).test(got);
    return exact ? got === wanted : got.toLowerCase().includes(String(wanted).toLowerCase());
  };
  let found = [document];
  for (const step of steps) {
    const next = [];
    if (step.css !== undefined) for (const root of found) next.push(...root.querySelectorAll(step.css));
    else if (step.xpath !== undefined) for (const root of found) {
      const r = document.evaluate(step.xpath, root, null, XPathResult.ORDERED_NODE_SNAPSHOT_TYPE, null);
      for (let i = 0; i < r.snapshotLength; i++) next.push(r.snapshotItem(i));
    } else if (step.nth !== undefined) {
      const i = step.nth < 0 ? found.length + step.nth : step.nth;
      if (found[i]) next.push(found[i]);
    } else if (step.role !== undefined) for (const root of found) {
      const all = root === document ? [...document.querySelectorAll('*')] : [...root.querySelectorAll('*')];
      for (const e of all) if (role(e) === step.role && shown(e) && matches(name(e), step.name, step.exact)) next.push(e);
    }
    found = [...new Set(next)];
  }
  return found;
})`;

function steps(selector) {
  // "a >> xpath=b" chains as playwright's selectors do; "xpath=" and "//" are XPath.
  return selector.split(' >> ').map((part) => {
    const trimmed = part.trim();
    if (trimmed.startsWith('xpath=')) return { xpath: trimmed.slice(6) };
    if (trimmed.startsWith('//') || trimmed.startsWith('..')) return { xpath: trimmed };
    return { css: trimmed };
  });
}

// A function, or a function's source, called with the JSON arguments given.
function call(fn, args) {
  return `(${fn.toString()})(...${JSON.stringify(args)})`;
}

class Page {
  constructor(session) {
    this.session = session;
    this.native = session.native;
    this.keyboard = {
      press: (keys) => this.session.press(keys.split('+').map((k) => (k === '' ? '+' : k))),
      type: (text) => this.session.type(text),
    };
  }

  evaluate(fn, arg) {
    return this.session.evaluate(call(fn, arg === undefined ? [] : [arg]));
  }

  // Runs fn(elements, arg) in the page on what the steps find.
  _on(chain, fn, arg) {
    return this.session.evaluate(`(${fn.toString()})(${LOCATE}(${JSON.stringify(chain)}), ${JSON.stringify(arg ?? null)})`);
  }

  on(event, listener) {
    if (event === 'pageerror') this.session.onProblem(listener);
    else if (event === 'request') this.session.onRequest((url) => listener({ url: () => url }));
    else throw new Error(`no event ${event} in every engine`);
  }

  goto(url) {
    return this.session.goto(url);
  }

  reload() {
    return this.session.reload();
  }

  title() {
    return this.evaluate(() => document.title);
  }

  url() {
    return this.evaluate(() => location.href);
  }

  // The viewport, or with fullPage the whole page where the engine can (not WebKit); written to
  // path when one is given.
  async screenshot({ path, fullPage = false } = {}) {
    const png = await this.session.screenshot(null, { fullPage });
    if (path) await writeFile(path, png);
    return png;
  }

  // A viewport of another size for this page (WebKit: no narrower than MiniBrowser's window).
  setViewportSize(viewport) {
    return this.session.resize(viewport);
  }

  waitForTimeout(ms) {
    return new Promise((resolve) => setTimeout(resolve, ms));
  }

  async waitForFunction(fn, arg, { timeout = 15000 } = {}) {
    await until(this, fn, timeout, arg);
  }

  async waitForSelector(selector, { timeout = 15000, state = 'visible' } = {}) {
    const check = `(([chain, wanted]) => {
      const found = ${LOCATE}(chain);
      const seen = found.some((e) => e.checkVisibility({ visibilityProperty: true }));
      return { attached: found.length > 0, detached: found.length === 0, visible: seen, hidden: !seen }[wanted];
    })`;
    await until(this, check, timeout, [steps(selector), state]).catch((error) => {
      throw new Error(`waitForSelector ${selector} (${state}): ${error.message}`);
    });
  }

  locator(selector) {
    return new Locator(this, steps(selector));
  }

  getByRole(role, { name, exact = false } = {}) {
    const wanted = name instanceof RegExp ? { regexp: name.source, flags: name.flags } : name;
    return new Locator(this, [{ role, name: wanted, exact }]);
  }

  $eval(selector, fn, arg) {
    return this.locator(selector).evaluate(fn, arg);
  }

  $$eval(selector, fn, arg) {
    return this.locator(selector).evaluateAll(fn, arg);
  }

  fill(selector, value) {
    return this.locator(selector).fill(value);
  }

  focus(selector) {
    return this.locator(selector).focus();
  }

  click(selector) {
    return this.locator(selector).click();
  }

  check(selector) {
    return this.locator(selector).check();
  }

  isChecked(selector) {
    return this.locator(selector).isChecked();
  }

  isVisible(selector) {
    return this.locator(selector).isVisible();
  }

  isDisabled(selector) {
    return this.locator(selector).isDisabled();
  }

  inputValue(selector) {
    return this.locator(selector).inputValue();
  }

  getAttribute(selector, name) {
    return this.locator(selector).getAttribute(name);
  }

  textContent(selector) {
    return this.locator(selector).textContent();
  }
}

class Locator {
  constructor(page, chain) {
    this.page = page;
    this.chain = chain;
  }

  locator(selector) {
    return new Locator(this.page, [...this.chain, ...steps(selector)]);
  }

  nth(index) {
    return new Locator(this.page, [...this.chain, { nth: index }]);
  }

  count() {
    return this.page._on(this.chain, (found) => found.length);
  }

  // The one element found, waited for a while as a user waits for a control to appear.
  async _one() {
    const end = Date.now() + 5000;
    for (;;) {
      const count = await this.count();
      if (count === 1) return;
      if (count > 1) throw new Error(`${count} elements for ${JSON.stringify(this.chain)}`);
      if (Date.now() > end) throw new Error(`no element for ${JSON.stringify(this.chain)}`);
      await new Promise((resolve) => setTimeout(resolve, 100));
    }
  }

  async evaluate(fn, arg) {
    await this._one();
    return this.page._on(this.chain, `((found, arg) => (${fn.toString()})(found[0], arg))`, arg);
  }

  evaluateAll(fn, arg) {
    return this.page._on(this.chain, fn, arg);
  }

  async _handle() {
    await this._one();
    const handle = await this.page.session.element(`${LOCATE}(${JSON.stringify(this.chain)})[0]`);
    if (!handle) throw new Error(`no element for ${JSON.stringify(this.chain)}`);
    return handle;
  }

  async click() {
    await this.evaluate((e) => e.scrollIntoView({ block: 'center', inline: 'center' }));
    await this.page.session.click(await this._handle());
  }

  async setChecked(checked) {
    if ((await this.isChecked()) !== checked) await this.click();
    if ((await this.isChecked()) !== checked) throw new Error(`a click did not make ${JSON.stringify(this.chain)} ${checked ? 'checked' : 'unchecked'}`);
  }

  check() {
    return this.setChecked(true);
  }

  isChecked() {
    return this.evaluate((e) => (e.getAttribute('aria-checked') ? e.getAttribute('aria-checked') === 'true' : e.checked));
  }

  isVisible() {
    return this.page._on(this.chain, (found) => found.length > 0 && found[0].checkVisibility({ visibilityProperty: true })
      && found[0].getClientRects().length > 0);
  }

  isDisabled() {
    return this.evaluate((e) => e.matches(':disabled'));
  }

  focus() {
    return this.evaluate((e) => e.focus());
  }

  getAttribute(name) {
    // An absent attribute is null in the page; WebKit's driver hands a null result back as
    // nothing at all.
    return this.evaluate((e, n) => e.getAttribute(n), name).then((value) => value ?? null);
  }

  inputValue() {
    return this.evaluate((e) => e.value);
  }

  textContent() {
    return this.evaluate((e) => e.textContent);
  }

  // Types the text as a user does after selecting what the field held.
  async fill(value) {
    const had = await this.evaluate((e) => {
      e.focus();
      e.select();
      return e.value !== '';
    });
    if (value !== '') await this.page.session.type(value);
    else if (had) await this.page.session.press(['Backspace']);
    const now = await this.inputValue();
    if (now !== value) throw new Error(`typed ${JSON.stringify(value)}, the field holds ${JSON.stringify(now)}`);
  }

  async screenshot() {
    await this.evaluate((e) => e.scrollIntoView({ block: 'center', inline: 'center' }));
    return this.page.session.screenshot(await this._handle());
  }
}
