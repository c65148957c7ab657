// A blind player: the whole road of a game through the page's
// accessibility tree alone, by roles and names as a screen reader finds
// them (never a coordinate), and what it hears in the live region; axe-core
// finds nothing wrong on any screen on the way.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {readFileSync} from 'node:fs';
import {createRequire} from 'node:module';
import {sharedSite, phone} from './support.mjs';

const axeSource = readFileSync(createRequire(import.meta.url).resolve('axe-core/axe.min.js'), 'utf8');

const site = sharedSite(['--one-vote-per-address', 'off']);

async function open() {
  const context = await site.browser.newContext(phone);
  const page = await context.newPage();
  await page.addInitScript(listen);
  const log = [];
  page.on('pageerror', (error) => log.push(error.message));
  await page.goto(site.server.url);
  await page.getByRole('button', {name: 'Oyuna Başla'}).waitFor();
  return {page, log};
}

// What a screen reader's double tap or a keyboard's Enter does: the
// element's own activation, which reaches the game as the same press a
// tap on the canvas is.
async function activate(page, name) {
  await page.getByRole('button', {name, disabled: false, exact: true}).press('Enter');
}

// Every sentence the live region says, as a screen reader hears each
// change of it, kept by the page for the test.
function listen() {
  window.heard = [];
  document.addEventListener('DOMContentLoaded', () => {
    const live = document.getElementById('a11y-live');
    new MutationObserver(() => window.heard.push(live.textContent.trim()))
        .observe(live, {childList: true, characterData: true, subtree: true});
  });
}

// Waits until the live region says something that passes `check`, after
// what an earlier wait heard.
async function heard(page, check) {
  const handle = await page.waitForFunction(([source, flags, from]) => {
    const pattern = new RegExp(source, flags);
    const at = window.heard.findIndex((text, i) => i >= from && pattern.test(text));
    return at >= 0 ? [at, window.heard[at]] : null;
  }, [check.source, check.flags, page.heardFrom ?? 0], {timeout: 30000}).catch(async (error) => {
    error.message += `\nthe live region said: ${JSON.stringify(await page.evaluate(() => window.heard))}`;
    throw error;
  });
  const [at, text] = await handle.jsonValue();
  page.heardFrom = at + 1;
  return text;
}

async function noViolations(page, screen) {
  // Evaluated from outside, as the page's own policy runs no inline script.
  if (!(await page.evaluate(() => typeof window.axe === 'object'))) {
    await page.evaluate(axeSource);
  }
  const {violations} = await page.evaluate(() => window.axe.run(document));
  assert.deepEqual(violations.map((v) => `${v.id}: ${v.nodes.map((n) => n.target).join(' ')}`), [],
                   screen);
}

// Waits for the screen whose heading is `name`.
async function screen(page, name) {
  await page.getByRole('heading', {level: 1, name, exact: true}).waitFor();
}

async function closeAdvertisement(page) {
  await activate(page, 'Reklamı kapat');
  await page.getByRole('heading', {name: 'Reklam'}).waitFor({state: 'detached'});
}

// Answers with the first option until the game's end shows, closing the
// advertisements on the way once they can be; axe looks at the first.
async function playToTheEnd(page) {
  const answer = page.getByRole('button', {name: /^A /, disabled: false});
  const close = page.getByRole('button', {name: 'Reklamı kapat', disabled: false});
  const end = page.getByRole('heading', {name: 'Oyun Bitti'});
  for (;;) {
    await answer.or(close).or(end).first().waitFor();
    if (await close.count() > 0) {
      if (!page.sawAdvertisement) await noViolations(page, 'advertisement');
      page.sawAdvertisement = true;
      await closeAdvertisement(page);
    } else if (await answer.count() > 0) {
      await answer.press('Enter');
      assert.match(await heard(page, /Doğru!|Yanlış\./),
                   /^(Doğru! \+\d+ puan\.( Toplam puanın \d+\.)?|Yanlış\. \+0 puan\.)$/);
    } else {
      return;
    }
  }
}

test('a game, a continue after the video, a score and the board by the screen reader alone', async () => {
  const {page, log} = await open();
  await screen(page, 'VELORA');
  await noViolations(page, 'menu');

  await activate(page, 'Oyuna Başla');
  // The question is read out with its options, by their letters.
  assert.match(await heard(page, /Soru: /), /^Soru: .+ A .+\. B .+\. C .+\. D .+\.$/);
  await screen(page, 'Oyun');
  await noViolations(page, 'question');
  // The clock is read out as it runs down.
  await heard(page, /^10 saniye kaldı\.$/);
  await playToTheEnd(page);
  await noViolations(page, 'end');

  // The video earns the continue: the game goes on with a new question.
  await activate(page, 'Videoyu İzle');
  await page.getByRole('heading', {name: 'Reklam'}).waitFor();
  await heard(page, /^Ödülün hazır! Kapatınca oyun devam eder\.$/);
  await closeAdvertisement(page);
  await heard(page, /Soru: /);
  await playToTheEnd(page);
  const score = await heard(page, /Oyun bitti\. Puanın \d+\./);
  const points = /Puanın (\d+)\./.exec(score)[1];

  // The name's field is named by what it asks for, and takes Turkish text.
  const name = 'Şule Işık İğdeli';
  const field = page.getByRole('textbox', {name: 'Adını yaz'});
  await field.fill(name);
  await activate(page, 'Puanımı Gönder');
  assert.equal(await heard(page, /Oldunuz Tebrikler!/), '1. Oldunuz Tebrikler!');

  await activate(page, 'Ana Menü');
  await activate(page, 'Yüksek Skorlar');
  const rows = page.getByRole('list', {name: 'Yüksek Skorlar'}).getByRole('listitem');
  await rows.first().waitFor();
  await screen(page, 'Yüksek Skorlar');
  // The row of this player's own name carries its mark.
  assert.deepEqual(await rows.allTextContents(), [`★ 1. ${name} ${points}`]);
  assert.equal(await rows.first().getAttribute('aria-setsize'), '1');
  assert.equal(await rows.first().getAttribute('aria-posinset'), '1');
  await noViolations(page, 'leaderboard');
  assert.deepEqual(log, []);
  await page.context().close();
});

const suggestion = {
  'Soru': 'Akmercan ailesinin konağı hangi şehirde?',
  'Doğru cevap': 'İzmir',
  'Yanlış cevap 1': 'Muğla',
  'Yanlış cevap 2': 'Çanakkale',
  'Yanlış cevap 3': 'Iğdır',
};

test('a question suggested and voted on by the screen reader alone', async () => {
  const author = await open();
  await activate(author.page, 'Soru Öner');
  await screen(author.page, 'Soru Öner');
  for (const [caption, text] of Object.entries(suggestion)) {
    await author.page.getByRole('textbox', {name: caption, exact: true}).fill(text);
  }
  await noViolations(author.page, 'suggestion form');
  await activate(author.page, 'Soruyu Gönder');
  await heard(author.page, /^Sorunuz Gönderildi!$/);
  await author.page.context().close();

  const voter = await open();
  await activate(voter.page, 'Soru Öner');
  await activate(voter.page, 'Bekleyen Soruları Oyla');
  // The record is read out with the votes it can take.
  const record = await heard(voter.page, /^Getirildi!/);
  assert.equal(record,
               'Getirildi! Soru: Akmercan ailesinin konağı hangi şehirde?. Doğru cevap: İzmir. ' +
                   'Yanlış cevap 1: Muğla. Yanlış cevap 2: Çanakkale. Yanlış cevap 3: Iğdır. ' +
                   'Onayla. Yanlış. Soruldu. Atla.');
  await screen(voter.page, 'Soru Denetimi');
  await noViolations(voter.page, 'review');
  await activate(voter.page, 'Onayla');
  await heard(voter.page, /^Şu an incelenecek soru yok!$/);
  assert.deepEqual(voter.log, []);
  await voter.page.context().close();
});

test('a board of 100,000 entries is read a window of rows at a time, each with its place', async () => {
  const entries = [];
  for (let i = 0; i < 100000; i++) entries.push('Oyuncu ' + i + ',' + (100000 - i));
  const {page, log} = await open();
  await page.route('**/dorvak/display.php*',
                   (route) => route.fulfill({status: 200, body: entries.join('|')}));
  await activate(page, 'Yüksek Skorlar');
  const rows = page.getByRole('list', {name: 'Yüksek Skorlar'}).getByRole('listitem');
  // The ranks fill over a few frames.
  await rows.last().filter({hasText: /^\d+\. /}).waitFor();
  const place = async (row) => Number(await row.getAttribute('aria-posinset'));
  const window = await rows.allTextContents();
  assert.ok(window.length > 5 && window.length <= 25, `${window.length} rows`);
  assert.equal(window[0], '1. Oyuncu 0 100000');
  assert.equal(await rows.first().getAttribute('aria-setsize'), '100000');
  assert.equal(await place(rows.nth(window.length - 1)), window.length);
  assert.equal(await page.getByRole('button', {name: 'Önceki sıralar'}).getAttribute('aria-disabled'),
               'true');

  // A page on starts where the last one ended, in the list and on the canvas.
  await activate(page, 'Sonraki sıralar');
  await page.waitForFunction(
      (n) => document.querySelector('#a11y li')?.getAttribute('aria-posinset') === String(n),
      window.length + 1);
  assert.equal(await rows.first().textContent(),
               `${window.length + 1}. Oyuncu ${window.length} ${100000 - window.length}`);
  await activate(page, 'Önceki sıralar');
  await page.waitForFunction(() => document.querySelector('#a11y li')?.getAttribute('aria-posinset') === '1');
  await noViolations(page, 'a long board');
  assert.deepEqual(log, []);
  await page.context().close();
});
