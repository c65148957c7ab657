// The players' questions from end to end in the browser: a question typed
// in the game, approved from three more phones (each from its own address,
// forwarded by a proxy the server trusts, so the one-vote-per-address rule
// holds), published by the maintainer in the review page, played in the
// community game, online and then offline from the kept copy, reported
// from the end panel and so back in review, published again and withdrawn;
// and the answers of those games on the maintainer's statistics page.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {execFileSync} from 'node:child_process';
import {launchBrowser, startServer, openGame, publishQuestions, numberedQuestions, quizServer,
        phone} from './support.mjs';

const password = 'uzun bir parola';
let server;
let browser;

before(async () => {
  server = await startServer(['--trusted-proxy', '127.0.0.1', '--reports-to-review', '1']);
  execFileSync(quizServer, ['set-password', '--data', server.dir], {input: password + '\n'});
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const typed = {
  soru: 'Ilgaz Koyu\'ndaki fenerin bekçisi kaç yıl görev yaptı?',
  dogru: 'On iki',
  y1: 'Yedi',
  y2: 'Yirmi',
  y3: 'Otuz',
};

// Enough others, published the short way, to open the community game.
const others = numberedQuestions(9);
const rightAnswers = new Set([typed.dogru, ...others.map((q) => q.dogru)]);

// A phone whose requests the proxy forwards from `address`.
async function phoneAt(address) {
  return openGame(browser, server.url, undefined, undefined,
                  {...phone, extraHTTPHeaders: {'X-Forwarded-For': address}});
}

// Plays the community game and loses on its first question with a wrong
// answer; closes the interstitial the end shows. The question lost on.
async function loseTheFirstQuestion(game) {
  await game.tap('topluluk');
  await game.waitFor('buta', (o) => o && o.interactable, 20000);
  const question = (await game.inspect('soru')).text;
  for (const card of ['a', 'b', 'c', 'd']) {
    const text = (await game.inspect(card)).text;
    if (text !== '' && !rightAnswers.has(text)) {
      await game.tap('but' + card);
      break;
    }
  }
  const deadline = Date.now() + 60000;
  while (!(await game.shows('bitti')) || (await game.shows('reklamKapat'))) {
    assert.ok(Date.now() < deadline, 'the game never ended');
    const close = await game.inspect('reklamKapat');
    if (close !== null && close.interactable) await game.tap('reklamKapat');
    await game.page.waitForTimeout(100);
  }
  return question;
}

// Leaves the end panel for the menu, which sends the game's answers; waits
// for the server's answer to them.
async function leaveAndSendTheAnswers(game) {
  const sent = game.page.waitForResponse((r) => r.url().includes('/dorvak/stats.php'));
  await game.tap('geri');
  assert.equal(await (await sent).text(), 'ok');
}

async function reviewPage() {
  const context = await browser.newContext({httpCredentials: {username: 'm', password}});
  return context.newPage();
}

async function feedIds() {
  const feed = await (await fetch(`${server.origin}/dorvak/questions.php?app=velora`)).json();
  return feed.questions.map((q) => q.id);
}

test('a player\'s question goes from the game to play, is reported and withdrawn', async () => {
  const author = await openGame(browser, server.url);
  // A server with the feed but too few questions: the button says why.
  const closed = await author.waitFor('topluluk', (o) => o !== null);
  assert.equal(closed.text, 'Topluluk Soruları\n0/10 soru yayında');
  await author.tap('oner');
  for (const [field, text] of Object.entries(typed)) {
    await author.type(field, text);
    await author.waitFor(field, (o) => o && o.text === text);
  }
  await author.tap('gonder');
  await author.waitFor('durum', (o) => o && o.text === 'Sorunuz Gönderildi!');
  await author.page.context().close();

  for (let address = 2; address <= 4; ++address) {
    const voter = await phoneAt(`127.0.0.${address}`);
    await voter.tap('oner');
    await voter.tap('kontrolbuton');
    await voter.waitFor('kontroldurum', (o) => o && o.text === 'Getirildi!');
    await voter.tap('onayla');
    await voter.waitFor('kontroldurum', (o) => o && o.text === 'Şu an incelenecek soru yok!');
    await voter.page.context().close();
  }

  const review = `${server.origin}/maintainer/questions?app=velora`;
  const maintainer = await reviewPage();
  await maintainer.goto(review);
  const waiting = maintainer.locator('#waiting section');
  assert.equal(await waiting.count(), 1);
  assert.match(await waiting.innerText(), /fenerin bekçisi/);
  const id = Number((await waiting.getAttribute('id')).slice(1));
  await maintainer.locator(`#q${id}`).getByRole('button', {name: 'Olduğu gibi yayımla'}).click();
  await maintainer.waitForURL(`${review}#q${id}`);
  await publishQuestions(server, others);
  assert.equal((await feedIds()).length, 10);

  // A game fetches the feed once its menu has settled and plays it.
  const player = await openGame(browser, server.url);
  const open = await player.waitFor('topluluk', (o) => o && o.text === 'Topluluk Soruları');
  assert.ok(open.interactable);
  await player.page.getByRole('button', {name: 'Topluluk Soruları', exact: true}).waitFor();
  const lost = await loseTheFirstQuestion(player);
  assert.ok(lost === typed.soru || lost.startsWith('Oyuncu sorusu'), lost);
  await leaveAndSendTheAnswers(player);

  // Offline, the kept copy plays. A reload under the service worker first
  // keeps the page's settings, the server's address among them, to which
  // the copy belongs.
  await player.page.evaluate(() => navigator.serviceWorker.ready);
  await player.page.reload();
  await player.waitFor('topluluk', (o) => o && o.text === 'Topluluk Soruları');
  await player.page.context().setOffline(true);
  await player.page.reload();
  await player.waitFor('topluluk', (o) => o && o.text === 'Topluluk Soruları');
  await loseTheFirstQuestion(player);
  // Its answers go, and fail, as the menu comes.
  await player.tap('geri');
  await player.waitFor('basla', (o) => o !== null);
  await player.page.context().setOffline(false);
  await player.page.reload();

  // Online again, a game's last question is reported from its end panel.
  await player.waitFor('topluluk', (o) => o && o.text === 'Topluluk Soruları');
  const reported = await loseTheFirstQuestion(player);
  // A screen reader finds the report and its reasons by name.
  const byName = (name) => player.page.getByRole('button', {name, exact: true});
  await byName('Bu soruyu bildir').waitFor();
  await player.tap('bildir');
  await byName('Cevap yanlış').waitFor();
  assert.equal(await byName('Başka bir sorun').count(), 1);
  await player.tap('nedenYanlis');
  await player.waitFor('durum', (o) => o && o.text.endsWith('Bildiriminiz alındı, teşekkürler!'));
  assert.equal(await player.shows('bildir'), false);
  await leaveAndSendTheAnswers(player);

  // One report is this server's threshold: the question is back in review
  // and out of the feed; the maintainer publishes it again, then withdraws it.
  assert.equal((await feedIds()).length, 9);
  await maintainer.goto(review);
  const back = maintainer.locator('#waiting section');
  assert.equal(await back.count(), 1);
  assert.match(await back.innerText(), new RegExp(reported.replace(/[?.]/g, '\\$&')));
  const backId = Number((await back.getAttribute('id')).slice(1));
  await maintainer.locator(`#q${backId}`).getByRole('button', {name: 'Olduğu gibi yayımla'}).click();
  await maintainer.waitForURL(`${review}#q${backId}`);
  await maintainer.locator(`#q${backId}`).getByRole('button', {name: 'Yayından kaldır'}).click();
  await maintainer.waitForURL(`${review}#q${backId}`);
  assert.equal(await maintainer.locator(`#decided #q${backId}`).getAttribute('data-state'),
               'withdrawn');
  assert.ok(!(await feedIds()).includes(backId));

  // The games' answers on the statistics page: the first game's wrong one.
  // The offline game's batch was dropped with its failed request, and the
  // last game's answer is of a question its report had already taken out of
  // the feed, which the server leaves out.
  await maintainer.goto(`${server.origin}/maintainer/stats?app=velora`);
  const rows = await maintainer.locator('tbody tr').evaluateAll(
      (trs) => trs.map((tr) => [...tr.querySelectorAll('td')].map((td) => td.innerText)));
  assert.deepEqual(rows.map((cells) => cells.slice(0, 3)), [[lost, '1', '%0']]);
  await maintainer.context().close();
  await player.page.context().close();
});
