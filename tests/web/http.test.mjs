// The browser's fetch client reads replies as the desktop's does: the body
// in the charset its Content-Type names, decoded by the browser; an error
// status as its digits and reason phrase; a body over the cap as an error.
// The leaderboard's request is answered in the page's network layer with
// replies the reference server never sends.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {createServer} from 'node:http';
import {readFileSync} from 'node:fs';
import {sharedSite} from './support.mjs';

const site = sharedSite();

// The board as the game shows it after the given reply to display.php (a
// function of the route, to answer it some other way).
async function boardAfter(reply, settings) {
  const game = await site.open(undefined, settings);
  await game.page.route('**/dorvak/display.php*',
                        (route) => typeof reply === 'function' ? reply(route) : route.fulfill(reply));
  await game.tap('Yuksekskorlar');
  const status = await game.waitFor('durum', (o) => o && o.text !== '' && o.text !== 'Bağlanıyor...');
  const names = await game.inspect('nicklertxt');
  await game.page.context().close();
  return {status: status.text, names: names.text, game};
}

// The cases the desktop's reading is tested on too (body_decoding_test).
const charsetCases = JSON.parse(
    readFileSync(new URL('../platform/http/charset_cases.json', import.meta.url), 'utf8'));

test('a body is read in the encoding its charset label stands for, as on the desktop', async () => {
  const game = await site.open();
  let reply;
  await game.page.route('**/dorvak/display.php*', (route) => route.fulfill(reply));
  for (const c of charsetCases) {
    reply = {status: 200,
             headers: {'content-type': c.label === '' ? 'text/plain' : 'text/plain; charset=' + c.label},
             body: Buffer.from(c.bytes, 'hex')};
    await game.tap('Yuksekskorlar');
    // A text with no name and score in it is an empty board.
    const shown = c.text.includes(',') ? 'Bağlandı!' : 'Henüz skor yok, ilk sen ol!';
    await game.waitFor('durum', (o) => o && o.text === shown);
    const line = 'leaderboard: ' + c.text;
    assert.ok(game.logged(line), c.what + ': no line ending "' + line + '" in\n' + game.log.join('\n'));
    const warned = game.logged('HTTP: a reply names the unknown charset "' + c.label + '"; read as UTF-8');
    assert.equal(warned, c.unknown, c.what);
    await game.tap('geri');
    await game.waitFor('Yuksekskorlar', (o) => o !== null);
  }
  await game.page.context().close();
});

test('a board as long as a server sends shows whole', async () => {
  const entries = [];
  for (let i = 0; i < 100000; i++) entries.push('Oyuncu ' + i + ',' + (i % 3526));
  const game = await site.open();
  await game.page.route('**/dorvak/display.php*',
                        (route) => route.fulfill({status: 200, body: entries.join('|')}));
  await game.tap('Yuksekskorlar');
  // The columns and their ranks fill over a few frames.
  const ranks = await game.waitFor('siralar', (o) => o && o.text.endsWith('100000.\n'));
  assert.equal(ranks.text.split('\n').length, 100001);
  const names = await game.inspect('nicklertxt');
  assert.equal(names.text.split('\n').length, 100001);
  assert.ok(names.text.endsWith('Oyuncu 99998\nOyuncu 99999\n'));
  assert.equal((await game.inspect('durum')).text, 'Bağlandı!');
  // The list scrolls to its last entry, far past what is laid out at once.
  const list = await game.inspect('liste');
  await game.page.mouse.move(list.x + list.width / 2, list.y + list.height / 2);
  let last = -1;
  for (let i = 0; i < 400; i++) {
    await game.page.mouse.wheel(0, 100000);
    const offset = (await game.inspect('liste')).offset;
    if (offset === last) break;
    last = offset;
  }
  // 100,000 rows of 22-pixel text are over two million canvas pixels tall.
  assert.ok(last > 2000000, 'the list stopped at ' + last);
  await game.page.context().close();
});

test('an error status is its digits and reason phrase, and a long body is refused', async () => {
  const cases = [
    {reply: {status: 503, body: 'server busy'}, logged: '503 Service Unavailable'},
    {reply: {status: 404, body: 'not found'}, logged: '404 Not Found'},
    {reply: {status: 200, body: 'a,1|'.repeat(4500000)},
     logged: 'Reply too large: the body is over 16777216 bytes'},
  ];
  for (const c of cases) {
    const seen = await boardAfter(c.reply);
    assert.equal(seen.status, 'Bağlantı Hatası!', c.logged);
    assert.ok(seen.game.logged(c.logged), seen.game.log.join('\n'));
  }
});

// A server on loopback that answers display.php a byte every two seconds,
// or (?then=silence) with the head and a few bytes and then nothing.
function tricklingServer() {
  const responses = [];
  const trickle = createServer((request, response) => {
    response.writeHead(200, {'content-type': 'text/plain'});
    responses.push(response);
    if (request.url.includes('then=silence')) {
      response.write('Ada,');
      return;
    }
    const timer = setInterval(() => response.write('a'), 2000);
    response.on('close', () => clearInterval(timer));
  });
  return new Promise((resolve) => trickle.listen(0, '127.0.0.1', () => resolve({
    url: `http://127.0.0.1:${trickle.address().port}/dorvak/display.php`,
    close() {
      for (const response of responses) response.destroy();
      return new Promise((done) => trickle.close(done));
    },
  })));
}

test('a stalled server fails the request as a lost connection does', async () => {
  const trickle = await tricklingServer();
  const cases = [
    // A reply that never comes.
    {what: 'silent', answer: () => {}},
    {what: 'a byte every two seconds', answer: (route) => route.continue({url: trickle.url})},
    {what: 'a few bytes and then nothing',
     answer: (route) => route.continue({url: trickle.url + '?then=silence'})},
  ];
  for (const c of cases) {
    const seen = await boardAfter(c.answer, {requestStallSeconds: 1});
    assert.equal(seen.status, 'Bağlantı Hatası!', c.what);
    assert.ok(seen.game.logged('Operation too slow: less than 1 byte a second over the last 1 seconds'),
              c.what + '\n' + seen.game.log.join('\n'));
  }
  await trickle.close();
});

test('a redirect is followed within the origin only', async () => {
  // Within it, to the server's own board (empty on a fresh server).
  const game = await site.open();
  await game.page.route(
      (url) => url.pathname === '/dorvak/display.php' && !url.searchParams.has('again'),
      (route) => route.fulfill({status: 302,
                                headers: {location: '/dorvak/display.php?app=velora&again=1'}}));
  await game.tap('Yuksekskorlar');
  const status = await game.waitFor('durum', (o) => o && o.text !== 'Bağlanıyor...');
  assert.equal(status.text, 'Henüz skor yok, ilk sen ol!', game.log.join('\n'));
  await game.page.context().close();

  const away = await boardAfter({status: 302,
                                 headers: {location: 'http://127.0.0.2:9/dorvak/display.php'}});
  assert.equal(away.status, 'Bağlantı Hatası!');
});
