// What the browser tests share: the built site served on a free port, Debian's chromium driven
// headless, and the form's actions as a user does them.
import { spawn } from 'node:child_process';
import { once } from 'node:events';
import { dirname, resolve } from 'node:path';
import { createInterface } from 'node:readline';
import { fileURLToPath } from 'node:url';
import { chromium } from 'playwright-core';

const here = dirname(fileURLToPath(import.meta.url));
export const repo = resolve(here, '..', '..', '..');
export const site = resolve(process.env.WEB_SITE ?? resolve(repo, 'build', 'web'));

// Chromium as root in a closed network: no sandbox, and none of its own calls home, which this
// machine's network would refuse many at a time.
const FLAGS = [
  '--no-sandbox',
  '--disable-gpu',
  '--disable-quic',
  '--no-first-run',
  '--disable-background-networking',
  '--disable-component-update',
  '--disable-sync',
];

export async function startServer(root = site) {
  const child = spawn(process.execPath, [resolve(repo, 'web', 'serve.mjs'), root], {
    env: { ...process.env, PORT: '0' },
    stdio: ['ignore', 'pipe', 'inherit'],
  });
  const lines = createInterface({ input: child.stdout });
  const [first] = await once(lines, 'line');
  // The address printed says localhost; 127.0.0.1 is the same secure context without a lookup.
  const url = first.trim().replace('//localhost:', '//127.0.0.1:');
  return {
    url,
    async stop() {
      if (child.exitCode !== null) return;
      child.kill('SIGTERM');
      await once(child, 'exit');
    },
  };
}

export async function launch({ danish = false, args = [] } = {}) {
  return chromium.launch({
    executablePath: process.env.CHROMIUM ?? '/usr/bin/chromium',
    args: [...FLAGS, ...(danish ? ['--lang=da'] : ['--lang=en-US']), ...args],
  });
}

// A fresh profile per page: its own storage, service worker and clipboard.
export async function openPage(browser, url, options = {}) {
  const { danish = false, ...contextOptions } = options;
  const context = await browser.newContext({
    locale: danish ? 'da-DK' : 'en-US',
    viewport: { width: 800, height: 760 },
    ...contextOptions,
  });
  const page = await context.newPage();
  const problems = [];
  page.on('pageerror', (error) => problems.push(String(error)));
  page.on('console', (message) => {
    if (message.type() === 'error') problems.push(message.text());
  });
  await page.goto(url);
  await ready(page);
  return { context, page, problems };
}

export async function ready(page) {
  await page.waitForSelector('html[data-ready="true"]', { timeout: 15000 });
}

export const report = (page) =>
  page.$$eval('#report .figure', (figures) => figures.map((f) => f.textContent));

export const drawingName = (page) => page.getAttribute('#drawing', 'aria-label');

// Picks a distribution by its key as a click on its radio button does, then writes its fields.
export async function fill(page, { distribution, fields = [], threshold, correlation }) {
  const radio = page.locator(`input[name="distribution"][value="${distribution}"]`);
  if (!(await radio.isChecked())) await radio.check();
  const inputs = page.locator(`input[name="distribution"][value="${distribution}"]`).locator(
    'xpath=ancestor::div[contains(@class,"distribution")]//input[@type="text"]',
  );
  for (let i = 0; i < fields.length; i++) await inputs.nth(i).fill(fields[i]);
  if (correlation !== undefined)
    await page
      .locator(`input[name="distribution"][value="${distribution}"]`)
      .locator('xpath=ancestor::div[contains(@class,"distribution")]//input[@type="checkbox"]')
      .setChecked(correlation);
  if (threshold !== undefined) await page.fill('#threshold', threshold);
}

// The message of the open "Error" box, or null when none opened.
export async function errorMessage(page) {
  const open = await page.$eval('#error', (d) => d.open);
  return open ? page.textContent('#error-message') : null;
}

export async function closeError(page) {
  await page.keyboard.press('Enter');
  await page.waitForFunction(() => !document.getElementById('error').open);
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

// Polls a condition in the page until it gives something truthy, and returns that. For
// asynchronous conditions: waitForFunction takes the promise such a function returns for a true
// answer at once.
export async function until(page, condition, timeout = 15000) {
  const end = Date.now() + timeout;
  for (;;) {
    const value = await page.evaluate(condition);
    if (value) return value;
    if (Date.now() > end) throw new Error(`not reached within ${timeout} ms: ${condition}`);
    await new Promise((resolve) => setTimeout(resolve, 100));
  }
}
