// Screenshots of the page as a user sees it, into build/web-shots/: light, dark, a phone 360 px
// wide, 200 % zoom and a Danish browser, each after Enter on normal 0 1 1.96 (1,96).
//   node web/screenshots.mjs    (after bash scripts/web.sh build)
import { mkdir } from 'node:fs/promises';
import { join } from 'node:path';
import { launch, openPage, repo, startServer } from './page/tests/harness.mjs';

const out = join(repo, 'build', 'web-shots');
await mkdir(out, { recursive: true });
const server = await startServer();
const looks = {
  light: {},
  dark: { colorScheme: 'dark' },
  phone: { viewport: { width: 360, height: 740 }, deviceScaleFactor: 2, isMobile: true, hasTouch: true },
  zoom: { viewport: { width: 640, height: 720 }, deviceScaleFactor: 2 },
  danish: { danish: true },
};
for (const [name, options] of Object.entries(looks)) {
  const browser = await launch({ danish: Boolean(options.danish) });
  const { page, context } = await openPage(browser, server.url, { viewport: { width: 560, height: 640 }, ...options });
  await page.fill('#threshold', options.danish ? '1,96' : '1.96');
  await page.keyboard.press('Enter');
  await page.screenshot({ path: join(out, `${name}.png`), fullPage: true });
  await context.close();
  await browser.close();
}
await server.stop();
console.log(`screenshots in ${out}`);
