// The page's accessibility layer (platform/web/accessible_layer.h), linked
// into the game with --js-library. Its elements lie over the canvas objects
// they stand for, drawn by no one and letting every tap through to the
// canvas; a screen reader finds them, reads them and presses them. Every
// text is put into the page as text, never as markup: the board's names
// are other players'.

mergeInto(LibraryManager.library, {
  $VWA: {
    layer: null,
    live: null,
    elements: {},
    said: '',
    setup: function () {
      if (VWA.layer) return;
      // A page of its own (a test's, a tool's) may have left them out.
      const find = function (id, make) {
        let element = document.getElementById(id);
        if (!element) {
          element = make();
          element.id = id;
          document.body.appendChild(element);
        }
        return element;
      };
      VWA.layer = find('a11y', function () { return document.createElement('div'); });
      VWA.live = find('a11y-live', function () {
        const live = document.createElement('div');
        live.setAttribute('role', 'status');
        live.setAttribute('aria-live', 'polite');
        return live;
      });
      // Enter and Space on one of the layer's buttons are that button's
      // press, not the game's own keys besides.
      VWA.layer.addEventListener('keydown', function (event) {
        if ((event.key === 'Enter' || event.key === ' ') && event.target.tagName === 'BUTTON') {
          event.stopPropagation();
        }
      });
    },
    place: function (element, node) {
      element.style.left = node.x + 'px';
      element.style.top = node.y + 'px';
      element.style.width = node.w + 'px';
      element.style.height = node.h + 'px';
    },
    withKey: function (key, make) {
      let element = VWA.elements[key];
      if (!element || element.dataset.kind !== make.kind) {
        element = make();
        element.dataset.kind = make.kind;
        VWA.elements[key] = element;
      }
      return element;
    },
    button: function (onPress) {
      const button = document.createElement('button');
      button.type = 'button';
      button.addEventListener('click', function () {
        if (button.getAttribute('aria-disabled') !== 'true') onPress();
      });
      return button;
    },
    press: function (key) {
      const text = VW.cString(key);
      _velora_a11y_press(text);
      _free(text);
    },
    page: function (key, direction) {
      const text = VW.cString(key);
      _velora_a11y_page(text, direction);
      _free(text);
    },
    setText: function (element, text) {
      if (element.textContent !== text) element.textContent = text;
    },
    list: function (key) {
      const box = document.createElement('div');
      box.className = 'a11y-list';
      const earlier = VWA.button(function () { VWA.page(key, -1); });
      const rows = document.createElement('ul');
      const later = VWA.button(function () { VWA.page(key, 1); });
      box.append(earlier, rows, later);
      return box;
    },
    fillList: function (box, node) {
      const [earlier, rows, later] = box.children;
      VWA.setText(earlier, node.earlier);
      VWA.setText(later, node.later);
      earlier.setAttribute('aria-disabled', node.hasEarlier ? 'false' : 'true');
      later.setAttribute('aria-disabled', node.hasLater ? 'false' : 'true');
      rows.setAttribute('aria-label', node.t);
      while (rows.children.length > node.rows.length) rows.lastChild.remove();
      while (rows.children.length < node.rows.length) rows.append(document.createElement('li'));
      node.rows.forEach(function (text, i) {
        const row = rows.children[i];
        VWA.setText(row, text);
        row.setAttribute('aria-setsize', node.size);
        row.setAttribute('aria-posinset', node.first + i + 1);
      });
    },
    show: function (nodes) {
      VWA.setup();
      const order = [];
      const seen = {};
      for (const node of nodes) {
        let element;
        if (node.k === 'f') {
          element = VW.fields[node.input];
          if (!element) continue;
          if (element.getAttribute('aria-label') !== node.t) element.setAttribute('aria-label', node.t);
        } else {
          const kind = node.k;
          const make = {
            h: function () { return document.createElement('h1'); },
            t: function () { return document.createElement('p'); },
            b: function () { return VWA.button(function () { VWA.press(node.key); }); },
            l: function () { return VWA.list(node.key); },
          }[kind];
          make.kind = kind;
          element = VWA.withKey(node.key, make);
          seen[node.key] = true;
          VWA.place(element, node);
          if (kind === 'l') {
            VWA.fillList(element, node);
          } else {
            VWA.setText(element, node.t);
          }
          if (kind === 'b') element.setAttribute('aria-disabled', node.off ? 'true' : 'false');
        }
        order.push(element);
      }
      for (const key in VWA.elements) {
        if (!seen[key]) {
          VWA.elements[key].remove();
          delete VWA.elements[key];
        }
      }
      // An input the layer no longer reads goes back among the others.
      for (const input of Array.from(VWA.layer.querySelectorAll('.field'))) {
        if (!order.includes(input)) VW.fieldLayer.appendChild(input);
      }
      // Moving an element that is in its place already would take its focus.
      order.forEach(function (element, i) {
        if (VWA.layer.children[i] !== element) {
          VWA.layer.insertBefore(element, VWA.layer.children[i] || null);
        }
      });
    },
    say: function (text) {
      VWA.setup();
      // The same sentence again is news again: it must change the region.
      const next = text === VWA.said ? text + '\u00a0' : text;
      VWA.said = next;
      VWA.live.textContent = next;
    },
  },

  vw_a11y_show__deps: ['$VWA', '$VW', 'malloc', 'free'],
  vw_a11y_show: function (nodes) {
    VWA.show(JSON.parse(UTF8ToString(nodes)));
  },

  vw_a11y_say__deps: ['$VWA'],
  vw_a11y_say: function (text) {
    VWA.say(UTF8ToString(text));
  },
});
