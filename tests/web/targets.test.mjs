// A small phone, 360x640: every control's face and every line's input is a
// finger's height, and a field typed in with the keyboard up stays in view
// above it.
import {test} from 'node:test';
import assert from 'node:assert/strict';
import {sharedSite, phone} from './support.mjs';

const small = {...phone, viewport: {width: 360, height: 640}, deviceScaleFactor: 3};
const leastTarget = 48;

const site = sharedSite();

async function openSmall(viewport = small.viewport) {
  const game = await site.open(undefined, undefined, {...small, viewport});
  return game;
}

test('every face is a finger\'s height, and a tap on its very edge presses it', async () => {
  const game = await openSmall();
  await game.tap('Yuksekskorlar');
  const back = await game.waitFor('geri', (o) => o && o.onTop);
  assert.ok(back.height >= leastTarget, `the face is ${back.height} px high`);
  await game.page.touchscreen.tap(back.x + back.width / 2, back.y + back.height - 1);
  await game.waitFor('basla', (o) => o && o.onTop);

  await game.tap('oner');
  const send = await game.waitFor('gonder', (o) => o && o.onTop);
  assert.ok(send.height >= leastTarget, `the face is ${send.height} px high`);
  // Its top edge lies just under a field: the tap stays on the button and
  // is not moved onto the field's input.
  await game.page.touchscreen.tap(send.x + send.width / 2, send.y + 2);
  await game.waitFor('durum', (o) => o && o.text === 'Lütfen İlgili Alanları Doldurun');
  await game.page.context().close();
});

test('a line\'s input is a finger\'s height, and stays so in view over the keyboard', async () => {
  const game = await openSmall();
  await game.tap('oner');
  await game.waitFor('y1', (o) => o && o.onTop);
  await game.type('y1', 'Üç');
  const input = game.page.locator('.field[name="y1"]');
  const inView = async (height) => {
    const box = await input.boundingBox();
    assert.ok(box.height >= leastTarget - 0.01, `${box.height} px high in a view ${height} high`);
    assert.ok(box.y >= 0 && box.y + box.height <= height,
              `${JSON.stringify(box)} out of a view ${height} px high`);
    return box;
  };
  const before = await inView(640);
  // Every line of the form, the last one too, whose next control is close.
  for (const name of ['dogru', 'y2', 'y3']) {
    const height = (await game.page.locator(`.field[name="${name}"]`).boundingBox()).height;
    assert.ok(height >= leastTarget - 0.01, `${name} is ${height} px high`);
  }
  // The keyboard up is a view that lost its lower part, as a phone resizes
  // the page's content for it.
  await game.page.setViewportSize({width: 360, height: 300});
  await game.page.waitForFunction(() => window.innerHeight === 300);
  await game.waitFor('y1', (o) => o && o.y + o.height <= 300);
  const during = await inView(300);
  assert.ok(Math.abs(during.height - before.height) < 0.01, 'the canvas kept its scale');
  assert.equal(await input.evaluate((element) => element === document.activeElement), true);
  await input.pressSequentially('ü');
  await game.waitFor('y1', (o) => o && o.text === 'Üçü');

  // The keyboard down, the field let go: the whole canvas fits again.
  await game.page.setViewportSize({width: 360, height: 640});
  await input.evaluate((element) => element.blur());
  await game.waitFor('baslik', (o) => o && o.y >= 0);
  await game.page.context().close();
});
