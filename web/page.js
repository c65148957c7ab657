// Starts the game in the page: the settings the server wrote for it, the
// game itself, then the service worker that lets it start with no network.
// With ?scenario=NAME (the test site only) it plays tests/scenarios/NAME.scn,
// or with ?screenshots the README's screenshot script.
'use strict';

(function () {
  const script = document.currentScript;
  const params = new URLSearchParams(location.search);

  // A value goes into one line of the settings text, so it may hold no
  // line end, no blank at its ends and nothing outside printable ASCII.
  const plain = /^[\x21-\x7e]([\x20-\x7e]*[\x21-\x7e])?$/;
  const apiPath = /^\/([A-Za-z0-9._~-]+\/)*$/;

  async function pageSettings() {
    try {
      // As the page's preload asked for it, so that request is the one used.
      const reply = await fetch('page-settings.json', {mode: 'cors', credentials: 'same-origin'});
      if (reply.ok) return await reply.json();
    } catch (e) {
      // Offline with nothing cached yet: the game runs without its server.
    }
    return {};
  }

  // The game's settings in its settings file's form. The server is the one
  // the page came from, so the game and its server share one origin.
  function settingsText(page) {
    const lines = [];
    if (typeof page.apiPath === 'string' && apiPath.test(page.apiPath)) {
      lines.push('server_url = ' + location.origin + page.apiPath);
    }
    const keys = {secretKey: 'secret_key', adAppKey: 'ad_app_key', storeLink: 'store_link'};
    for (const [name, key] of Object.entries(keys)) {
      if (typeof page[name] === 'string' && plain.test(page[name])) {
        lines.push(key + ' = ' + page[name]);
      }
    }
    const seconds = {requestStallSeconds: 'request_stall_seconds',
                     requestTotalSeconds: 'request_total_seconds'};
    for (const [name, key] of Object.entries(seconds)) {
      if (Number.isInteger(page[name]) && page[name] > 0) lines.push(key + ' = ' + page[name]);
    }
    return lines.join('\n') + '\n';
  }

  function load(src) {
    return new Promise(function (resolve, reject) {
      const element = document.createElement('script');
      element.src = src;
      element.onload = resolve;
      element.onerror = reject;
      document.head.appendChild(element);
    });
  }

  async function start() {
    const settings = settingsText(await pageSettings());
    const scenario = params.has('screenshots') ? 'screenshots' : params.get('scenario');
    if (scenario !== null) {
      if (!/^[A-Za-z0-9_-]+$/.test(scenario)) throw new Error('bad scenario name');
      const folder = params.has('screenshots') ? 'screenshots/' : 'scenarios/';
      const reply = await fetch(folder + scenario + '.scn', {cache: 'no-store'});
      const text = await reply.text();
      await load('velora-scenario.js');
      window.VeloraScenario({
        arguments: [settings, text, scenario + '.scn', params.get('seed') || '7'],
      });
      return;
    }
    window.velora = await window.VeloraGame({
      arguments: [settings],
      locateFile: function (path) {
        return path.endsWith('.wasm') ? script.dataset.wasm : path;
      },
    });
    // Once the game runs, so the worker's downloads do not slow its start.
    if ('serviceWorker' in navigator && window.isSecureContext) {
      navigator.serviceWorker.register('sw.js').catch(function () {});
    }
  }

  start().catch(function (error) {
    console.error('Velora could not start: ' + error);
  });
})();
