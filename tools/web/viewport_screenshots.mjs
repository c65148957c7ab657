// The README's screenshots of the browser build at the shapes of screen a
// player brings: a small phone, a tall one, a tall one turned sideways and a
// tablet, each showing the first question of a game.
// Usage (after scripts/web_test.sh has built everything):
//   VELORA_QUIZ_SERVER=build/ci/quiz-server/quiz-server \
//   VELORA_WEB_SITE=build/web/web/test-site node tools/web/viewport_screenshots.mjs
import {join} from 'node:path';
import {Game, launchBrowser, startServer, phone} from '../../tests/web/support.mjs';

const out = join(import.meta.dirname, '../../docs/screenshots');
const shapes = [
  {width: 360, height: 640, deviceScaleFactor: 3},
  {width: 412, height: 915, deviceScaleFactor: 2.625},
  {width: 915, height: 412, deviceScaleFactor: 2.625},
  {width: 768, height: 1024, deviceScaleFactor: 2},
];

const server = await startServer();
const browser = await launchBrowser();
try {
  for (const shape of shapes) {
    const {width, height, deviceScaleFactor} = shape;
    const context = await browser.newContext({...phone, viewport: {width, height},
                                              deviceScaleFactor});
    const page = await context.newPage();
    await page.goto(`${server.url}?seed=7`);
    const game = new Game(page, []);
    await game.tap('basla');
    await game.waitFor('buta', (o) => o && o.interactable, 20000);
    // The cards have slid in.
    await page.waitForTimeout(800);
    const file = join(out, `web-${width}x${height}.png`);
    await page.screenshot({path: file, scale: 'css'});
    console.log(file);
    await context.close();
  }
} finally {
  await browser.close();
  await server.stop();
}
