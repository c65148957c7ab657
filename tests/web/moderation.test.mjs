// A question suggested from one phone and approved from three others, each
// a browser profile of its own and so a device of its own. They share one
// address, so the per-address vote limit is off for this server.
import {test, before, after} from 'node:test';
import assert from 'node:assert/strict';
import {launchBrowser, startServer, openGame} from './support.mjs';

let server;
let browser;

before(async () => {
  server = await startServer(['--one-vote-per-address', 'off']);
  browser = await launchBrowser();
});

after(async () => {
  await browser?.close();
  await server?.stop();
});

const suggestion = {
  soru: 'Akmercan ailesinin konağı hangi şehirde?',
  dogru: 'İzmir',
  y1: 'Muğla',
  y2: 'Çanakkale',
  y3: 'Iğdır',
};

test('a suggested question is approved by three more devices', async () => {
  const author = await openGame(browser, server.url);
  await author.tap('oner');
  for (const [field, text] of Object.entries(suggestion)) {
    await author.type(field, text);
    await author.waitFor(field, (o) => o && o.text === text);
  }
  // The question wraps, so its input is a text area that shows it in lines.
  assert.equal(await author.page.locator('.field[name="soru"]').evaluate((e) => e.tagName),
               'TEXTAREA');
  await author.tap('gonder');
  await author.waitFor('durum', (o) => o && o.text === 'Sorunuz Gönderildi!');
  await author.page.context().close();

  for (let voter = 1; voter <= 3; ++voter) {
    const game = await openGame(browser, server.url);
    await game.tap('oner');
    await game.tap('kontrolbuton');
    await game.waitFor('kontroldurum', (o) => o && o.text === 'Getirildi!');
    // The question is the text of the review's read-only fields (drawn on the
    // canvas, since they wrap).
    assert.equal(await game.page.inputValue('.field[name="kontrolsoru"]'), suggestion.soru);
    // The form's own inputs lie under the review panel, so they hide.
    assert.equal(await game.page.locator('.field[name="soru"]').isVisible(), false);
    assert.equal((await game.inspect('kontroly3')).text, suggestion.y3);
    await game.tap('onayla');
    // The next fetch finds the queue empty for this device.
    await game.waitFor('kontroldurum', (o) => o && o.text === 'Şu an incelenecek soru yok!');
    await game.page.context().close();
  }

  const approved = server.exportApproved();
  assert.equal(approved.length, 1);
  assert.deepEqual(
      {soru: approved[0].soru, dogru: approved[0].dogru, y1: approved[0].y1, y2: approved[0].y2,
       y3: approved[0].y3, approvals: approved[0].approvals},
      {...suggestion, approvals: 3});
});
