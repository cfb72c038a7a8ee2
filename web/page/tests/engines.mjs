// The three browser engines behind one small set of operations, so that the same tests run in
// each: Debian's chromium through playwright-core, Debian's firefox-esr over WebDriver BiDi through
// puppeteer-core, and WebKitGTK's MiniBrowser through WebKitWebDriver's plain WebDriver requests.
// Nothing here downloads a browser.
//
// An engine opens sessions: one fresh profile with one page each. A session evaluates expressions
// (strings: the page's Content-Security-Policy forbids eval, which the drivers' own evaluation is
// not subject to), finds elements, clicks and takes screenshots of them, presses keys, navigates.
// What an engine cannot do under automation is listed in `cannot` with the reason; asking for it
// throws that reason instead of doing something else quietly.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { existsSync, mkdirSync, mkdtempSync, readdirSync, rmSync } from 'node:fs';
import { createServer } from 'node:net';
import { tmpdir } from 'node:os';
import { join } from 'node:path';

export const ENGINES = ['chromium', 'firefox', 'webkit'];

export class Unsupported extends Error {}

// What each engine cannot do under automation, and why: an option of a page, or 'clipboard',
// 'offline', 'requests'.
export const CANNOT = {
  chromium: {},
  firefox: {
    clipboard: 'Firefox over WebDriver BiDi grants no clipboard permission (permissions.setPermission knows no clipboard-read)',
    isMobile: 'Firefox over WebDriver BiDi has no mobile emulation',
    hasTouch: 'Firefox over WebDriver BiDi has no touch emulation',
  },
  webkit: {
    clipboard: 'MiniBrowser under WebDriver refuses the clipboard API (NotAllowedError) and grants no permission',
    deviceScaleFactor: 'WebKitWebDriver cannot set the device pixel ratio',
    forcedColors: 'WebKitGTK has no forced colours mode to switch on under automation',
    isMobile: 'WebKitWebDriver has no mobile emulation',
    hasTouch: 'WebKitWebDriver has no touch emulation',
    offline: 'WebKitWebDriver cannot take the browser offline (stopping the server does)',
    requests: 'plain WebDriver reports no network requests',
  },
};

// Playwright's and puppeteer's pages tell their errors, console and requests alike.
function pageEvents(page) {
  return {
    onProblem(report) {
      page.on('pageerror', (error) => report(String(error)));
      page.on('console', (message) => {
        if (message.type() === 'error') report(message.text());
      });
    },
    onRequest: (report) => page.on('request', (request) => report(request.url())),
  };
}

const DEFAULT_VIEWPORT = { width: 800, height: 760 };

// Root (CI) has no user session: each browser gets a home and a runtime folder of its own, and
// no D-Bus session bus to look for.
function quietEnvironment(home) {
  const env = { ...process.env, HOME: home, XDG_RUNTIME_DIR: home, XDG_CONFIG_HOME: join(home, '.config'),
    XDG_CACHE_HOME: join(home, '.cache'), XDG_DATA_HOME: join(home, '.local', 'share') };
  env.DBUS_SESSION_BUS_ADDRESS = 'disabled:';
  return env;
}

const languageTag = (locale) => locale ?? 'en-US';

// ---- Chromium ------------------------------------------------------------------------------

// Chromium as root in a closed network: no sandbox, and none of its own calls home, which this
// machine's network would refuse many at a time.
const CHROMIUM_FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

async function chromium({ locale, args = [] }) {
  const { chromium: driver } = await import('playwright-core');
  const browser = await driver.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: [...CHROMIUM_FLAGS, `--lang=${languageTag(locale)}`, ...args],
  });
  return {
    name: 'chromium',
    cannot: {},
    native: browser,
    async open(options) {
      const context = await browser.newContext({
        locale: languageTag(options.locale ?? locale),
        viewport: options.viewport ?? DEFAULT_VIEWPORT,
        ...pick(options, ['deviceScaleFactor', 'colorScheme', 'forcedColors', 'isMobile', 'hasTouch']),
      });
      const page = await context.newPage();
      return {
        native: { context, page },
        goto: (url) => page.goto(url).then(() => undefined),
        reload: () => page.reload().then(() => undefined),
        evaluate: (expression) => page.evaluate(expression),
        element: async (expression) => (await page.evaluateHandle(expression)).asElement(),
        click: (element) => element.click(),
        screenshot: async (element, options = {}) => Buffer.from(await (element ?? page).screenshot(element ? {} : options)),
        press: (keys) => page.keyboard.press(keys.join('+')),
        type: (text) => page.keyboard.type(text),
        resize: (viewport) => page.setViewportSize(viewport),
        setOffline: (offline) => context.setOffline(offline),
        allowClipboard: (origin) => context.grantPermissions(['clipboard-read', 'clipboard-write'], { origin }),
        cookies: () => context.cookies(),
        ...pageEvents(page),
        close: () => context.close(),
      };
    },
    close: () => browser.close(),
  };
}

function pick(object, keys) {
  const out = {};
  for (const key of keys) if (object[key] !== undefined) out[key] = object[key];
  return out;
}

// ---- Firefox -------------------------------------------------------------------------------

// The language and the colours are the browser's preferences, not a page's: one browser per
// combination, started when first asked for.
async function firefox({ locale }) {
  const { default: puppeteer } = await import('puppeteer-core');
  const browsers = new Map();
  const homes = [];
  async function browserFor({ locale: tag, colorScheme, forcedColors }) {
    const key = JSON.stringify([tag, colorScheme, forcedColors]);
    if (!browsers.has(key)) {
      const home = mkdtempSync(join(tmpdir(), 'sandsynlighed-firefox-'));
      homes.push(home);
      const prefs = {
        'intl.accept_languages': tag,
        // No calls home from a closed network.
        'app.update.enabled': false,
        'network.captive-portal-service.enabled': false,
        'network.connectivity-service.enabled': false,
      };
      if (colorScheme) prefs['layout.css.prefers-color-scheme.content-override'] = colorScheme === 'dark' ? 0 : 1;
      if (forcedColors === 'active') prefs['browser.display.document_color_use'] = 2;
      browsers.set(key, puppeteer.launch({
        browser: 'firefox',
        executablePath: process.env.FIREFOX ?? '/usr/bin/firefox-esr',
        headless: true,
        extraPrefsFirefox: prefs,
        env: quietEnvironment(home),
      }));
    }
    return browsers.get(key);
  }
  const cannot = CANNOT.firefox;
  await browserFor({ locale: languageTag(locale) }); // fails here, not in the first test, if Firefox is missing
  return {
    name: 'firefox',
    cannot,
    async open(options) {
      refuse(cannot, options);
      const browser = await browserFor({ locale: languageTag(options.locale ?? locale), ...pick(options, ['colorScheme', 'forcedColors']) });
      const context = await browser.createBrowserContext();
      const page = await context.newPage();
      const setViewport = (viewport) =>
        page.setViewport({ ...viewport, deviceScaleFactor: options.deviceScaleFactor ?? 1 }).catch((error) => {
          // Firefox ESR 140 (Debian 12 before its updates) has no screen-orientation override,
          // which puppeteer sends beside the viewport; the viewport itself is set.
          if (!String(error).includes('setScreenOrientationOverride')) throw error;
        });
      await setViewport(options.viewport ?? DEFAULT_VIEWPORT);
      return {
        native: { context, page },
        goto: (url) => page.goto(url).then(() => undefined),
        reload: () => page.reload().then(() => undefined),
        evaluate: (expression) => page.evaluate(expression),
        element: async (expression) => (await page.evaluateHandle(expression)).asElement(),
        click: (element) => element.click(),
        screenshot: async (element, options = {}) => Buffer.from(await (element ?? page).screenshot(element ? {} : options)),
        async press(keys) {
          const named = keys.map((key) => (key === 'Space' ? ' ' : key));
          for (const key of named) await page.keyboard.down(key);
          for (const key of named.reverse()) await page.keyboard.up(key);
        },
        type: (text) => page.keyboard.type(text),
        resize: setViewport,
        setOffline: (offline) =>
          page.setOfflineMode(offline).catch((error) => {
            // Firefox ESR 140 has no network emulation over BiDi; the tests that go offline stop
            // the server too, which is what takes the page offline there.
            if (!String(error).includes('setNetworkConditions')) throw error;
          }),
        allowClipboard() {
          throw new Unsupported(cannot.clipboard);
        },
        cookies: () => page.cookies(),
        ...pageEvents(page),
        close: () => context.close(),
      };
    },
    async close() {
      for (const browser of browsers.values()) await (await browser).close();
      for (const home of homes) rmSync(home, { recursive: true, force: true });
    },
  };
}

function refuse(cannot, options) {
  for (const [option, value] of Object.entries(options))
    if (cannot[option] && value) throw new Unsupported(cannot[option]);
}

// ---- WebKit --------------------------------------------------------------------------------

// MiniBrowser's place differs between WebKitGTK's API versions and architectures.
export function miniBrowser() {
  if (process.env.MINIBROWSER) return process.env.MINIBROWSER;
  const found = [];
  for (const root of ['/usr/lib', '/usr/libexec']) {
    const folders = [root, ...safeList(root).map((name) => join(root, name))];
    for (const folder of folders)
      for (const api of ['webkit2gtk-4.1', 'webkitgtk-6.0', 'webkit2gtk-4.0'])
        if (existsSync(join(folder, api, 'MiniBrowser'))) found.push(join(folder, api, 'MiniBrowser'));
  }
  return found[0] ?? null;
}

function safeList(folder) {
  try {
    return readdirSync(folder);
  } catch {
    return [];
  }
}

async function freePort() {
  const server = createServer();
  server.listen(0, '127.0.0.1');
  await once(server, 'listening');
  const { port } = server.address();
  server.close();
  await once(server, 'close');
  return port;
}

// A display of its own, unless WEBKIT_DISPLAY names one: Xvfb tells the number it took.
async function virtualDisplay() {
  if (process.env.WEBKIT_DISPLAY) return { display: process.env.WEBKIT_DISPLAY, stop: async () => {} };
  const child = spawn('Xvfb', ['-displayfd', '1', '-screen', '0', '1280x1024x24', '-nolisten', 'tcp'], {
    stdio: ['ignore', 'pipe', 'ignore'],
  });
  let text = '';
  for await (const chunk of child.stdout) {
    text += chunk;
    if (text.includes('\n')) break;
  }
  const number = text.trim();
  if (!/^\d+$/.test(number)) throw new Error('Xvfb did not start (package xvfb)');
  return {
    display: `:${number}`,
    async stop() {
      if (child.exitCode !== null) return;
      child.kill('SIGTERM');
      await once(child, 'exit');
    },
  };
}

// WebKitGTK takes navigator.language from the C library's locale of its environment: a Danish
// browser needs da_DK.UTF-8, which a fresh machine has not generated. It is built into a folder
// of our own (LOCPATH) from the sources of Debian's package locales.
async function localeFolder(home, tags) {
  const folder = join(home, 'locales');
  mkdirSync(folder, { recursive: true });
  for (const tag of tags) {
    const name = tag.replace('-', '_');
    if (!/^[a-z]{2}_[A-Z]{2}$/.test(name)) continue;
    const child = spawn('localedef', ['-c', '-f', 'UTF-8', '-i', name, join(folder, `${name}.UTF-8`)], { stdio: 'ignore' });
    const [code] = await once(child, 'exit');
    // 1 means it only warned.
    if (code > 1) throw new Error(`localedef could not build ${name}.UTF-8 (package locales)`);
  }
  return folder;
}

const cLocale = (tag) => (tag === 'C' ? 'C.UTF-8' : `${tag.replace('-', '_')}.UTF-8`);

const ELEMENT = 'element-6066-11e4-a52e-4f735466cecf';

// WebDriver's key codes for the keys the tests press.
const KEYS = {
  Enter: '\uE007', Tab: '\uE004', Shift: '\uE008', Control: '\uE009', Alt: '\uE00A', Meta: '\uE03D',
  Escape: '\uE00C', Space: ' ', Backspace: '\uE003', Delete: '\uE017', Home: '\uE011', End: '\uE010',
  ArrowLeft: '\uE012', ArrowUp: '\uE013', ArrowRight: '\uE014', ArrowDown: '\uE015', PageUp: '\uE00E', PageDown: '\uE00F',
};

// Errors a page reports, gathered inside it: plain WebDriver has no events. What happened before
// the first evaluation after a load is not seen; a page that fails to start is caught by ready().
const COLLECT = `(() => {
  if (!window.__problems) {
    window.__problems = [];
    addEventListener('error', (e) => window.__problems.push(String(e.error ?? e.message)));
    addEventListener('unhandledrejection', (e) => window.__problems.push(String(e.reason)));
    const error = console.error.bind(console);
    console.error = (...args) => { window.__problems.push(args.map(String).join(' ')); error(...args); };
  }
  return window.__problems.splice(0);
})()`;

// Ends what is left of the process group `leader` led: asked first, then told, for a few seconds
// at most (a process that has ended but is not yet reaped still counts).
async function endGroup(leader) {
  const alive = () => {
    try {
      process.kill(-leader, 0);
      return true;
    } catch {
      return false;
    }
  };
  for (const [signal, tries] of [['SIGTERM', 40], ['SIGKILL', 20]]) {
    if (!alive()) return;
    try {
      process.kill(-leader, signal);
    } catch {
      return;
    }
    for (let i = 0; i < tries && alive(); i++) await new Promise((done) => setTimeout(done, 50));
  }
}

async function webkit({ locale }) {
  const binary = miniBrowser();
  if (!binary) throw new Error('no MiniBrowser found (package webkit2gtk-driver and libwebkit2gtk-4.1-0)');
  const home = mkdtempSync(join(tmpdir(), 'sandsynlighed-webkit-'));
  const screen = await virtualDisplay();
  const drivers = new Set();
  const locales = await localeFolder(home, ['da-DK', 'en-US']);
  // A driver per session: it keeps one session at a time, and the language is its environment's.
  async function startDriver(tag) {
    const port = await freePort();
    const env = { ...quietEnvironment(home), DISPLAY: screen.display, LANG: cLocale(tag), LOCPATH: locales };
    delete env.LC_ALL;
    delete env.LANGUAGE;
    delete env.LC_MESSAGES;
    // In a process group of its own: the browser and its helper processes outlive the driver,
    // and would write into the profile while it is removed.
    const child = spawn(process.env.WEBKITWEBDRIVER ?? 'WebKitWebDriver', [`--port=${port}`],
                        { env, stdio: 'ignore', detached: true });
    const driver = {
      base: `http://127.0.0.1:${port}`,
      async stop() {
        drivers.delete(driver);
        if (child.exitCode === null) {
          const exited = once(child, 'exit');
          child.kill('SIGTERM');
          await exited;
        }
        await endGroup(child.pid);
      },
    };
    drivers.add(driver);
    for (let i = 0; ; i++) {
      try {
        await fetch(`${driver.base}/status`);
        return driver;
      } catch (error) {
        if (i > 100 || child.exitCode !== null) {
          await driver.stop();
          throw new Error(`WebKitWebDriver did not start: ${error}`);
        }
        await new Promise((resolve) => setTimeout(resolve, 100));
      }
    }
  }
  const cannot = CANNOT.webkit;
  return {
    name: 'webkit',
    cannot,
    async open(options) {
      refuse(cannot, { ...options, deviceScaleFactor: options.deviceScaleFactor !== undefined && options.deviceScaleFactor !== 1 });
      const driver = await startDriver(languageTag(options.locale ?? locale));
      const { base } = driver;
      async function request(method, path, body) {
        const response = await fetch(base + path, {
          method,
          headers: { 'content-type': 'application/json; charset=utf-8' },
          body: body === undefined ? undefined : JSON.stringify(body),
        });
        const answer = await response.json();
        if (!response.ok) throw new Error(`WebDriver ${method} ${path}: ${answer.value?.error}: ${answer.value?.message}`);
        return answer.value;
      }
      const args = ['--automation'];
      if (options.colorScheme === 'dark') args.push('--dark-mode');
      const { sessionId } = await request('POST', '/session', {
        capabilities: { alwaysMatch: {
          browserName: 'MiniBrowser',
          'webkitgtk:browserOptions': { binary, args },
          timeouts: { script: 30000, pageLoad: 30000, implicit: 0 },
        } },
      }).catch(async (error) => {
        await driver.stop();
        throw error;
      });
      const session = (method, path, body) => request(method, `/session/${sessionId}${path}`, body);
      const problems = [];
      let reportProblem = null;
      async function evaluate(expression) {
        const script = `const done = arguments[arguments.length - 1];
          let problems = [];
          try { problems = ${COLLECT}; } catch {}
          Promise.resolve().then(() => (${expression})).then(
            (value) => done({ value, problems }),
            (error) => done({ error: String(error && error.stack ? error + '\\n' + error.stack : error), problems }));`;
        const answer = await session('POST', '/execute/async', { script, args: [] });
        for (const problem of answer.problems ?? []) (reportProblem ?? ((p) => problems.push(p)))(problem);
        if (answer.error) throw new Error(answer.error);
        return answer.value ?? undefined;
      }
      try {
        await fitWindow(session, evaluate, options.viewport ?? DEFAULT_VIEWPORT);
      } catch (error) {
        await session('DELETE', '').catch(() => {});
        await driver.stop();
        throw error;
      }
      const chord = (keys) => [
        ...keys.map((key) => ({ type: 'keyDown', value: KEYS[key] ?? key })),
        ...[...keys].reverse().map((key) => ({ type: 'keyUp', value: KEYS[key] ?? key })),
      ];
      return {
        native: { session, sessionId, base },
        goto: (url) => session('POST', '/url', { url }).then(() => undefined),
        reload: () => session('POST', '/refresh', {}).then(() => undefined),
        evaluate,
        async element(expression) {
          const value = await session('POST', '/execute/sync', { script: `return (${expression});`, args: [] });
          return value && value[ELEMENT] ? value[ELEMENT] : null;
        },
        click: (element) => session('POST', `/element/${element}/click`, {}),
        // WebKitGTK's own element screenshots come out shifted: the element is cut from the
        // viewport's screenshot instead, in the page.
        async screenshot(element) {
          const whole = await session('GET', '/screenshot');
          if (!element) return Buffer.from(whole, 'base64');
          const rect = await session('POST', '/execute/sync', {
            script: 'const r = arguments[0].getBoundingClientRect(); return [r.x, r.y, r.width, r.height, devicePixelRatio];',
            args: [{ [ELEMENT]: element }],
          });
          const cut = await evaluate(`(async ([x, y, width, height, ratio], png) => {
            const bytes = Uint8Array.from(atob(png), (c) => c.charCodeAt(0));
            const bitmap = await createImageBitmap(new Blob([bytes], { type: 'image/png' }));
            const [w, h] = [Math.round(width * ratio), Math.round(height * ratio)];
            const canvas = new OffscreenCanvas(w, h);
            canvas.getContext('2d').drawImage(bitmap, Math.round(x * ratio), Math.round(y * ratio), w, h, 0, 0, w, h);
            const out = new Uint8Array(await (await canvas.convertToBlob({ type: 'image/png' })).arrayBuffer());
            let text = '';
            for (let i = 0; i < out.length; i += 0x8000) text += String.fromCharCode(...out.subarray(i, i + 0x8000));
            return btoa(text);
          })(${JSON.stringify(rect)}, ${JSON.stringify(whole)})`);
          return Buffer.from(cut, 'base64');
        },
        async press(keys) {
          await session('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions: chord(keys) }] });
        },
        async type(text) {
          const actions = [...text].flatMap((c) => chord([c]));
          await session('POST', '/actions', { actions: [{ type: 'key', id: 'keyboard', actions }] });
        },
        resize: (viewport) => fitWindow(session, evaluate, viewport),
        setOffline() {
          throw new Unsupported(cannot.offline);
        },
        allowClipboard() {
          throw new Unsupported(cannot.clipboard);
        },
        cookies: () => session('GET', '/cookie'),
        onProblem(report) {
          reportProblem = report;
          for (const problem of problems.splice(0)) report(problem);
        },
        onRequest() {
          throw new Unsupported(cannot.requests);
        },
        async close() {
          await session('DELETE', '').catch(() => {});
          await driver.stop();
        },
      };
    },
    async close() {
      for (const driver of [...drivers]) await driver.stop();
      await screen.stop();
      // The browser's helper processes may still be writing their shader cache as they end.
      rmSync(home, { recursive: true, force: true, maxRetries: 10, retryDelay: 100 });
    },
  };
}

// The window is the page's viewport plus MiniBrowser's own bars; it has a smallest width. The
// window manager may take a moment to apply a size, so the viewport is measured until it fits.
async function fitWindow(session, evaluate, { width, height }) {
  let rect = await session('POST', '/window/rect', { width, height });
  let inner = [];
  for (let attempt = 0; attempt < 20; attempt++) {
    inner = await evaluate('[innerWidth, innerHeight]');
    if (inner[0] === width && inner[1] === height) return;
    rect = await session('POST', '/window/rect', { width: rect.width + width - inner[0], height: rect.height + height - inner[1] });
    await new Promise((resolve) => setTimeout(resolve, 50));
  }
  throw new Unsupported(`MiniBrowser's window cannot show a viewport of ${width}x${height} px (it shows ${inner[0]}x${inner[1]})`);
}

export async function startEngine(name, options = {}) {
  const start = { chromium, firefox, webkit }[name];
  if (!start) throw new Error(`unknown engine ${name}; known: ${ENGINES.join(' ')}`);
  return start(options);
}
