// The browser build's figures, in headless Chromium as a phone against a
// real quiz-server (docs/performance.md has the runs):
//   - bytes a first and a second visit take from the network (compressed,
//     headers included), and which files;
//   - time from navigation to the first drawn menu, beside a page that only
//     draws once, made with the same toolchain, in the same run;
//   - the page's main-thread time per frame with a question open, the
//     median of 300 frames in Chromium's trace, the frames drawn only where
//     they changed and, in turn, whole; and
//     while a board of 100,000 entries scrolls under the wheel (the
//     accessibility layer's window of rows following it).
// Usage (after scripts/web_test.sh has built everything):
//   VELORA_QUIZ_SERVER=build/ci/quiz-server/quiz-server \
//   VELORA_WEB_SITE=build/web/web/test-site node tools/web/figures.mjs [RUNS]
import {readFileSync, mkdtempSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join} from 'node:path';
import {launchBrowser, startServer, openGame, phone} from '../../tests/web/support.mjs';
import {mainThreadFrames, median} from './main_thread_frames.mjs';

const runs = Number(process.argv[2] || 5);

// What the server sent, from its access log: one line a request, with the
// body's bytes as sent (compressed where the client took gzip). Headers are
// left out; they add about 450 bytes a reply.
function served(log) {
  return readFileSync(log, 'utf8').split('\n').filter((line) => line !== '').map((line) => {
    const [, , method, path, status, bytes] = line.split(' ');
    return {method, path, status: Number(status), bytes: Number(bytes)};
  });
}

function report(title, lines) {
  const total = lines.reduce((sum, line) => sum + line.bytes, 0);
  console.log(`${title}: ${total} bytes of bodies in ${lines.length} replies`);
  for (const line of lines) console.log(`  ${line.status} ${line.path} ${line.bytes}`);
}

async function firstDrawn(browser, url) {
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(url);
  const at = await page.waitForFunction(
      () => performance.getEntriesByName('first-drawn-frame')[0]?.startTime, null, {polling: 10});
  const value = await at.jsonValue();
  await context.close();
  return value;
}

const log = join(mkdtempSync(join(tmpdir(), 'velora-figures-')), 'access.log');
const server = await startServer(['--access-log', log]);
const browser = await launchBrowser();
try {
  // A first visit, with the service worker storing the game as it installs,
  // then a second one in the same profile.
  const context = await browser.newContext(phone);
  const page = await context.newPage();
  await page.goto(server.url);
  await page.evaluate(() => navigator.serviceWorker.ready);
  await page.waitForTimeout(1500);
  const firstVisit = served(log);
  await page.goto(server.url);
  await page.waitForFunction(() => window.veloraInspect && window.veloraInspect('basla'));
  await page.waitForTimeout(1500);
  report('first visit', firstVisit);
  report('second visit', served(log).slice(firstVisit.length));
  await context.close();

  const game = [];
  const minimal = [];
  for (let i = 0; i < runs; ++i) {
    minimal.push(await firstDrawn(browser, server.url + 'minimal/'));
    game.push(await firstDrawn(browser, server.url));
  }
  const g = median(game);
  const m = median(minimal);
  console.log(`first drawn frame, median of ${runs}: game ${g.toFixed(1)} ms, ` +
              `minimal page ${m.toFixed(1)} ms, ratio ${(g / m).toFixed(2)}; fastest: game ` +
              `${Math.min(...game).toFixed(1)} ms, minimal ${Math.min(...minimal).toFixed(1)} ms`);
  console.log(`  game runs: ${game.map((v) => v.toFixed(0)).join(' ')}`);
  console.log(`  minimal runs: ${minimal.map((v) => v.toFixed(0)).join(' ')}`);

  // A question open, its clock running: the main thread's time in each of
  // 300 frames from Chromium's trace, drawn as the game draws them (only
  // where they changed) and, in turn, whole every frame.
  const questionOpen = async (redraw) => {
    const player = await openGame(browser, server.url, redraw ? `window.veloraRedraw = '${redraw}';` : undefined);
    await player.tap('basla');
    await player.waitFor('buta', (o) => o && o.interactable, 10000);
    const times = await mainThreadFrames(player.page, 300);
    await player.page.context().close();
    const mean = times.reduce((sum, t) => sum + t, 0) / times.length;
    return {frames: times.length, median: median(times), mean};
  };
  const changed = await questionOpen(null);
  const whole = await questionOpen('whole');
  for (const [what, run] of [['where changed', changed], ['whole', whole]]) {
    console.log(`question open, drawn ${what}: main thread ${run.median.toFixed(3)} ms a frame, ` +
                `median of ${run.frames} frames from the trace (mean ${run.mean.toFixed(3)} ms)`);
  }
  console.log(`  drawn where changed against whole: ${(changed.median / whole.median).toFixed(2)}`);

  const entries = [];
  for (let i = 0; i < 100000; i++) entries.push('Oyuncu ' + i + ',' + (100000 - i));
  const reader = await openGame(browser, server.url);
  await reader.page.route('**/dorvak/display.php*',
                          (route) => route.fulfill({status: 200, body: entries.join('|')}));
  await reader.tap('Yuksekskorlar');
  await reader.waitFor('siralar', (o) => o && o.text.endsWith('100000.\n'));
  const board = await reader.inspect('liste');
  await reader.page.mouse.move(board.x + board.width / 2, board.y + board.height / 2);
  const boardCdp = await reader.page.context().newCDPSession(reader.page);
  await boardCdp.send('Performance.enable');
  const boardMetric = async (name) =>
    (await boardCdp.send('Performance.getMetrics')).metrics.find((x) => x.name === name).value;
  const scrolled = async () => {
    const busyAt = await boardMetric('TaskDuration');
    const framesAt = await reader.page.evaluate(() => new Promise((resolve) => {
      let count = 0;
      const tick = () => (++count < 240 ? requestAnimationFrame(tick) : resolve(count));
      requestAnimationFrame(tick);
    }));
    return {frames: framesAt, busy: (await boardMetric('TaskDuration')) - busyAt};
  };
  const wheeling = (async () => {
    for (let i = 0; i < 240; i++) await reader.page.mouse.wheel(0, 120);
  })();
  const scroll = await scrolled();
  await wheeling;
  const rows = await reader.page.locator('#a11y li').count();
  console.log(`board of 100,000 scrolling: ${scroll.frames} frames, main thread busy ` +
              `${(scroll.busy * 1000 / scroll.frames).toFixed(3)} ms a frame, ` +
              `${rows} rows in the accessibility tree`);
} finally {
  await browser.close();
  await server.stop();
}
