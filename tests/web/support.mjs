// What the browser tests share: a real quiz-server on loopback serving the
// web build, and Debian's Chromium emulating a phone, driven over the
// DevTools protocol by playwright-core.
import {spawn, execFileSync} from 'node:child_process';
import {createHash} from 'node:crypto';
import {mkdtempSync, readFileSync, existsSync, rmSync, writeFileSync} from 'node:fs';
import {tmpdir} from 'node:os';
import {join, delimiter} from 'node:path';
import {setTimeout as sleep} from 'node:timers/promises';
import {before, after} from 'node:test';
import {chromium} from 'playwright-core';

export const quizServer = process.env.VELORA_QUIZ_SERVER;
export const webSite = process.env.VELORA_WEB_SITE;
if (!quizServer || !webSite) {
  throw new Error('set VELORA_QUIZ_SERVER (the quiz-server program) and VELORA_WEB_SITE ' +
                  '(build/web/web/test-site); scripts/web_test.sh does');
}

// A phone held upright: 412x915 CSS pixels at 2.625 device pixels each, touch.
export const phone = {
  viewport: {width: 412, height: 915},
  deviceScaleFactor: 2.625,
  isMobile: true,
  hasTouch: true,
  locale: 'tr-TR',
};

// The browser on PATH (Debian's chromium) or the one VELORA_CHROMIUM names.
function chromiumPath() {
  if (process.env.VELORA_CHROMIUM) return process.env.VELORA_CHROMIUM;
  for (const folder of (process.env.PATH || '').split(delimiter)) {
    for (const name of ['chromium', 'chromium-browser']) {
      const candidate = join(folder, name);
      if (existsSync(candidate)) return candidate;
    }
  }
  throw new Error('no chromium on PATH; scripts/web_test.sh installs Debian\'s');
}

export async function launchBrowser() {
  return chromium.launch({
    executablePath: chromiumPath(),
    // This machine's network is closed: Chromium's own calls home would
    // only fail, many at a time.
    args: ['--disable-background-networking', '--disable-component-update', '--no-first-run',
           '--disable-sync', '--disable-quic'],
  });
}

// One server, started with `extra`, and one browser for the tests of a
// file: up before its first test, ended after its last. `open` is
// openGame's own call on them.
export function sharedSite(extra = []) {
  const site = {
    server: null,
    browser: null,
    open: (...options) => openGame(site.browser, site.server.url, ...options),
  };
  before(async () => {
    site.server = await startServer(extra);
    site.browser = await launchBrowser();
  });
  after(async () => {
    await site.browser?.close();
    await site.server?.stop();
  });
  return site;
}

// A fresh data directory and a server on a free port; stop() ends it.
export async function startServer(extra = []) {
  const data = mkdtempSync(join(tmpdir(), 'velora-web-'));
  execFileSync(quizServer, ['init', join(data, 'server')], {stdio: 'ignore'});
  const dir = join(data, 'server');
  writeFileSync(join(dir, 'ad-app-key'), 'ab'.repeat(24) + '\n', {mode: 0o600});
  const portFile = join(data, 'port');
  const child = spawn(quizServer,
                      ['serve', '--data', dir, '--port', '0', '--port-file', portFile, '--web',
                       webSite, '--access-log', 'off', ...extra],
                      {stdio: ['ignore', 'ignore', 'inherit']});
  const deadline = Date.now() + 10000;
  while (!existsSync(portFile)) {
    if (Date.now() > deadline || child.exitCode !== null) throw new Error('quiz-server did not start');
    await sleep(20);
  }
  const port = readFileSync(portFile, 'utf8').trim();
  return {
    dir,
    origin: `http://127.0.0.1:${port}`,
    url: `http://127.0.0.1:${port}/play/`,
    async stop() {
      child.kill('SIGTERM');
      await new Promise((resolve) => child.exitCode !== null ? resolve() : child.once('exit', resolve));
      rmSync(data, {recursive: true, force: true});
    },
    exportApproved() {
      return JSON.parse(execFileSync(quizServer, ['export-approved', '--data', dir], {encoding: 'utf8'}));
    },
  };
}

// The game in a page of its own browser profile (its own storage, so its
// own device id); `before` runs in the page before any of its scripts,
// `settings` go into the page settings the server wrote, and `device` is the
// phone the page is opened on.
export async function openGame(browser, url, before, settings, device = phone) {
  const context = await browser.newContext(device);
  const page = await context.newPage();
  if (before) await page.addInitScript(before);
  if (settings) {
    await page.route('**/page-settings.json', async (route) => {
      const response = await route.fetch();
      route.fulfill({response, json: {...(await response.json()), ...settings}});
    });
  }
  const log = [];
  page.on('console', (message) => log.push(message.text()));
  page.on('pageerror', (error) => log.push('page error: ' + error.message));
  await page.goto(url);
  const game = new Game(page, log);
  await game.waitFor('basla', (o) => o !== null);
  return game;
}

export class Game {
  constructor(page, log) {
    this.page = page;
    this.log = log;
  }

  inspect(name) {
    return this.page.evaluate((n) => window.veloraInspect ? window.veloraInspect(n) : null, name);
  }

  // Waits until the object (null when it is not active) passes the check.
  async waitFor(name, check, timeout = 15000) {
    const deadline = Date.now() + timeout;
    let last;
    while (Date.now() < deadline) {
      last = await this.inspect(name).catch(() => undefined);
      if (last !== undefined && check(last)) return last;
      await sleep(50);
    }
    throw new Error(`${name} never got there; last seen ${JSON.stringify(last)}\n` +
                    this.log.join('\n'));
  }

  // Whether the game logged a line with this text (the console shows each
  // with its time, level and source before it).
  logged(text) {
    return this.log.some((line) => line.endsWith(text));
  }

  async shows(name) {
    return (await this.inspect(name)) !== null;
  }

  // A finger's tap in the middle of the active object, once nothing covers
  // it (an overlay, a panel over the screen).
  async tap(name) {
    const o = await this.waitFor(name, (found) => found !== null && found.onTop);
    await this.page.touchscreen.tap(o.x + o.width / 2, o.y + o.height / 2);
  }

  // Types into the real input over a field, as a phone's keyboard does.
  async type(name, text) {
    const input = this.page.locator(`.field[name="${name}"]`);
    await input.tap();
    await input.fill('');
    await input.pressSequentially(text);
  }
}

// Players' questions suggested, approved by three devices and published by
// the maintainer's command. The votes come from 127.0.0.2 to 127.0.0.4 as a
// trusted proxy on this machine forwards them, so the server must trust
// 127.0.0.1 (`--trusted-proxy 127.0.0.1`) for the one-vote-per-address rule
// to count them apart.
export async function publishQuestions(server, questions) {
  const key = readFileSync(join(server.dir, 'signing-key'), 'utf8').trim();
  const ids = [];
  for (const question of questions) {
    const hash = createHash('md5').update(question.dogru + key).digest('hex');
    const query = new URLSearchParams({app: 'velora', ...question, hash});
    const sent = await fetch(`${server.origin}/dorvak/oner.php?${query}`);
    if ((await sent.text()) !== 'ok') throw new Error('the suggestion was refused');
    // The fetch hands the newest pending question to a device that has seen
    // none: its id.
    const fetched = await fetch(
        `${server.origin}/dorvak/kontrol.php?app=velora&action=getir&devid=${90000000 + ids.length}`);
    const {id} = await fetched.json();
    for (let address = 2; address <= 4; ++address) {
      const vote = await fetch(
          `${server.origin}/dorvak/kontrol.php?app=velora&action=gotur&id=${id}&olay=onayla&devid=${address}`,
          {headers: {'X-Forwarded-For': `127.0.0.${address}`}});
      if (!(await vote.text()).endsWith('ok!')) throw new Error('a vote was refused');
    }
    execFileSync(quizServer, ['questions', '--data', server.dir, 'publish', String(id)],
                 {stdio: 'ignore'});
    ids.push(id);
  }
  return ids;
}

// `count` questions of the players, each "Oyuncu sorusu N" with the right
// answer "Cevap N".
export function numberedQuestions(count, first = 1) {
  return Array.from({length: count}, (_, i) => ({
    soru: `Oyuncu sorusu ${first + i}: doğru cevap hangisi?`,
    dogru: `Cevap ${first + i}`,
    y1: `Yanlış ${first + i}`,
    y2: `Başka ${first + i}`,
    y3: '',
  }));
}
