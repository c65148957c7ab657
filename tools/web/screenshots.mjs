// The README's screenshots from the browser build: the same script as the
// desktop's (docs/screenshots/screenshots.scn), played in headless Chromium
// as a phone against a fresh quiz-server with a few earlier players, each
// screenshot taken of the page (canvas and inputs) as the phone shows it.
// Usage (after scripts/web_test.sh has built everything):
//   VELORA_QUIZ_SERVER=build/ci/quiz-server/quiz-server \
//   VELORA_WEB_SITE=build/web/web/test-site node tools/web/screenshots.mjs
import {createHash} from 'node:crypto';
import {readFileSync} from 'node:fs';
import {basename, join} from 'node:path';
import {setTimeout as sleep} from 'node:timers/promises';
import {launchBrowser, startServer, phone} from '../../tests/web/support.mjs';

const out = join(import.meta.dirname, '../../docs/screenshots');

const server = await startServer();
const browser = await launchBrowser();
try {
  // Earlier players, signed as the game signs.
  const key = readFileSync(join(server.dir, 'signing-key'), 'utf8').trim();
  for (const [name, score] of [['Ece Yıldız', 71], ['Kerem', 42], ['Selin Aydın', 28], ['Mert', 13]]) {
    const hash = createHash('md5').update(name + score + key).digest('hex');
    const query = new URLSearchParams({app: 'velora', name, score, hash});
    const reply = await fetch(`${server.origin}/dorvak/addscore.php?${query}`);
    if (!reply.ok) throw new Error(`seeding the board: ${reply.status}`);
  }
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript(() => {
    window.veloraTakesScreenshots = true;
  });
  const lines = [];
  page.on('console', (message) => lines.push(message.text()));
  await page.goto(`${server.url}?screenshots&seed=7`);
  for (;;) {
    const state = await page.evaluate(() => ({
      wanted: window.veloraScreenshotWanted, done: window.veloraScenario,
    }));
    if (state.wanted) {
      // The frame the script drew is on screen once two more have passed.
      await page.evaluate(() => new Promise((resolve) =>
        requestAnimationFrame(() => requestAnimationFrame(resolve))));
      const file = join(out, 'web-' + basename(state.wanted));
      await page.screenshot({path: file});
      console.log(file);
      await page.evaluate(() => {
        window.veloraScreenshotWanted = null;
      });
    } else if (state.done) {
      if (state.done.code !== 0) throw new Error('the script failed:\n' + lines.join('\n'));
      break;
    }
    await sleep(20);
  }
} finally {
  await browser.close();
  await server.stop();
}
