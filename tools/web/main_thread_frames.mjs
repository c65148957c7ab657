// The page's main-thread time in each of its next frames, from Chromium's
// own trace: the top-level tasks of the renderer's main thread, summed
// between one frame's start on that thread (BeginMainThreadFrame) and the
// next one's. A frame's time is then its own, whatever the others cost,
// and a median over many says what a typical frame costs.
const categories = ['toplevel', 'devtools.timeline',
                    'disabled-by-default-devtools.timeline.frame'];

export async function mainThreadFrames(page, frames) {
  const cdp = await page.context().newCDPSession(page);
  const events = [];
  cdp.on('Tracing.dataCollected', ({value}) => events.push(...value));
  const complete = new Promise((resolve) => cdp.once('Tracing.tracingComplete', resolve));
  await cdp.send('Tracing.start',
                 {traceConfig: {includedCategories: categories}, transferMode: 'ReportEvents'});
  // A few frames more than asked for: the first and last are cut by the
  // trace's start and end.
  await page.evaluate((count) => new Promise((resolve) => {
    let seen = 0;
    const tick = () => (++seen < count ? requestAnimationFrame(tick) : resolve());
    requestAnimationFrame(tick);
  }), frames + 4);
  await cdp.send('Tracing.end');
  await complete;
  await cdp.detach();

  // The page's renderer main thread: the one whose frames start most often.
  const starts = new Map();
  for (const e of events) {
    if (e.name === 'BeginMainThreadFrame') {
      const thread = `${e.pid}:${e.tid}`;
      if (!starts.has(thread)) starts.set(thread, []);
      starts.get(thread).push(e.ts);
    }
  }
  const [thread, frameStarts] =
      [...starts.entries()].sort((a, b) => b[1].length - a[1].length)[0] ?? [null, []];
  // Top-level tasks on that thread, nested ones left out so that no time
  // counts twice.
  const tasks = events
      .filter((e) => `${e.pid}:${e.tid}` === thread && e.ph === 'X' &&
                     e.cat.split(',').includes('toplevel'))
      .sort((a, b) => a.ts - b.ts);
  const outer = [];
  for (const task of tasks) {
    const last = outer[outer.length - 1];
    if (!last || task.ts >= last.ts + last.dur) outer.push(task);
  }
  // A frame begins with the task that holds its BeginMainThreadFrame.
  const boundaries = frameStarts.sort((a, b) => a - b).map((start) => {
    const holder = outer.find((task) => task.ts <= start && start < task.ts + task.dur);
    return holder ? holder.ts : start;
  });
  const times = [];
  let next = 0;
  for (let i = 0; i + 1 < boundaries.length; ++i) {
    let busy = 0;
    while (next < outer.length && outer[next].ts < boundaries[i]) ++next;
    for (let t = next; t < outer.length && outer[t].ts < boundaries[i + 1]; ++t) {
      busy += outer[t].dur;
    }
    times.push(busy / 1000);
  }
  return times.slice(0, frames);
}

export function median(values) {
  const sorted = [...values].sort((a, b) => a - b);
  return sorted[Math.floor(sorted.length / 2)];
}
