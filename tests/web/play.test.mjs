// A player on a phone: the whole road of a game by taps against a real
// quiz-server, a Turkish name typed into the real input, the place, the
// board, the device id kept over a reload, and a game started offline.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedSite} from './support.mjs';

const site = sharedSite();

// Answers with the first button until the end panel opens: a wrong answer
// or the clock ends the game, a right one goes on. The interstitial a
// game's end shows is closed once it offers its cross.
async function playToTheEnd(game) {
  await game.tap('basla');
  const deadline = Date.now() + 120000;
  while (!(await game.shows('bitti')) || (await game.shows('reklamKapat'))) {
    assert.ok(Date.now() < deadline, 'the game never ended');
    const close = await game.inspect('reklamKapat');
    const answer = await game.inspect('buta');
    if (close !== null) {
      // Nothing under the overlay takes typing.
      assert.equal(await game.page.locator('input.field[name="nick"]').isVisible(), false);
      if (close.interactable) {
        await game.tap('reklamKapat');
      }
    } else if (answer !== null && answer.interactable && !(await game.shows('hazirpanel'))) {
      await game.tap('buta');
    }
    await game.page.waitForTimeout(100);
  }
}

// What the page asks of the phone: vibrations and sounds started.
function recordDevice() {
  window.vibrations = [];
  navigator.vibrate = (pattern) => {
    window.vibrations.push(pattern);
    return true;
  };
  window.soundsStarted = 0;
  const start = AudioBufferSourceNode.prototype.start;
  AudioBufferSourceNode.prototype.start = function (...args) {
    ++window.soundsStarted;
    return start.apply(this, args);
  };
}

test('a game played by taps sends a Turkish name and shows its place and the board', async () => {
  const game = await site.open(recordDevice);
  await playToTheEnd(game);
  // The wrong answer that ended it vibrated the phone as it asks (250 ms,
  // then 500 ms); taps and answers were heard.
  assert.deepEqual(await game.page.evaluate(() => window.vibrations), [250, 500]);
  assert.ok(await game.page.evaluate(() => window.soundsStarted) > 0);
  const score = (await game.waitFor('bittipuan', (o) => o !== null)).text;

  const name = 'Şule Işık İğdeli';
  await game.type('nick', name);
  // The game takes what the input holds, as typed.
  await game.waitFor('nick', (o) => o && o.text === name);
  await game.tap('gonder');
  const status = await game.waitFor('durum', (o) => o && o.text.endsWith('Oldunuz Tebrikler!'));
  assert.equal(status.text, '1. Oldunuz Tebrikler!');

  await game.tap('geri');
  await game.tap('Yuksekskorlar');
  const names = await game.waitFor('nicklertxt', (o) => o && o.text !== '');
  // One line a player.
  assert.equal(names.text, name + '\n');
  assert.equal((await game.inspect('puanlartxt')).text, score + '\n');

  // The browser's back and Escape are the back key.
  await game.page.goBack();
  await game.waitFor('basla', (o) => o !== null);
  await game.tap('oner');
  await game.waitFor('kontrolbuton', (o) => o !== null);
  await game.page.keyboard.press('Escape');
  await game.waitFor('basla', (o) => o !== null);

  // The store link opens in a tab of its own (the store answered here, as
  // this machine reaches no outside address).
  await game.page.context().route('https://apps.example.com/**',
                                  (route) => route.fulfill({status: 200, body: 'store'}));
  const opened = game.page.context().waitForEvent('page');
  await game.tap('playstore');
  const store = await opened;
  await store.waitForLoadState();
  assert.equal(store.url(), 'https://apps.example.com/store/apps/details?id=tr.velora.quiz');
  await game.page.context().close();
});

test('the device id survives a reload, the page can be installed, and a game starts with no network', async () => {
  const game = await site.open();
  // The moderation queue draws the device id when it first needs one.
  const deviceId = async () => {
    await game.tap('oner');
    await game.tap('kontrolbuton');
    await game.waitFor('kontroldurum', (o) => o && o.text === 'Şu an incelenecek soru yok!');
    const deadline = Date.now() + 5000;
    for (;;) {
      const store = await game.page.evaluate(() => localStorage.getItem('velora.store'));
      const id = /^# velora store 1\nDevID=(\d{8})\n$/.exec(store || '');
      if (id) return id[1];
      assert.ok(Date.now() < deadline, 'no device id was stored: ' + store);
      await game.page.waitForTimeout(50);
    }
  };
  const kept = await deviceId();

  // The service worker has the files by now; it takes over on the reload.
  await game.page.evaluate(() => navigator.serviceWorker.ready);
  // And the browser would add the page to the home screen as an app.
  const cdp = await game.page.context().newCDPSession(game.page);
  const {installabilityErrors} = await cdp.send('Page.getInstallabilityErrors');
  // A test's browser profile is an incognito one, which installs nothing.
  assert.deepEqual(installabilityErrors.filter((e) => e.errorId !== 'in-incognito'), []);
  await game.page.reload();
  await game.waitFor('basla', (o) => o !== null);
  assert.equal(await deviceId(), kept);

  await game.page.context().setOffline(true);
  await game.page.reload();
  await game.waitFor('basla', (o) => o !== null);
  await game.tap('basla');
  const question = await game.waitFor('soru', (o) => o && o.text !== '', 10000);
  assert.ok(question.text.length > 0);
  // A keyboard's 1 answers with the first answer, as on the desktop.
  await game.waitFor('buta', (o) => o && o.interactable);
  await game.page.keyboard.press('1');
  await game.waitFor('buta', (o) => o && !o.interactable);
  await game.page.context().close();
});

test('a damaged store entry reads as empty, as a damaged store file does', async () => {
  const game = await site.open(() => {
    if (!sessionStorage.getItem('damaged')) {
      sessionStorage.setItem('damaged', '1');
      localStorage.setItem('velora.store', '# velora store 1\nDevID=not a number\n');
    }
  });
  assert.ok(game.logged('Settings store: the browser\'s entry velora.store is damaged; ' +
                              'starting empty'), game.log.join('\n'));
  await game.tap('oner');
  await game.tap('kontrolbuton');
  await game.waitFor('kontroldurum', (o) => o && o.text === 'Şu an incelenecek soru yok!');
  const store = await game.page.evaluate(() => localStorage.getItem('velora.store'));
  assert.match(store, /^# velora store 1\nDevID=\d{8}\n$/);
  await game.page.context().close();
});
