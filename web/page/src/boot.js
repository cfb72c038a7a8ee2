// The page's first script: a classic one, run before the modules, so that whatever stops the
// start (a browser too old for the core, a module that does not load or parse, a core that does
// not load or stands still on its way, any error before the page is up) ends in a sentence saying
// what happened and what to do, spoken as an alert, instead of "Indlæser …" for ever; and so that
// the keys pressed in the form before the page's module runs are kept for it. Written for old browsers too: no
// module syntax, no arrow functions, so that it can still say that the browser is too old.
(function () {
  'use strict';
  var root = document.documentElement;

  var SENTENCES = {
    unsupported:
      'Denne browser kan ikke køre regnekernen: den mangler WebAssembly med undtagelser. ' +
      'Opdater browseren, eller åbn siden i en nyere browser.',
    core: 'Regnekernen kunne ikke indlæses. Prøv igen; hjælper det ikke, så opdater browseren.',
    script:
      'Siden kunne ikke starte på grund af en fejl i et script. Genindlæs siden; hjælper det ikke, ' +
      'så opdater browseren.',
  };
  // The button under the core's sentence: the core is asked for again, the form as it was.
  var RETRY = 'Prøv igen';

  // The smallest module with an exception tag: a browser that validates it runs the core's
  // exceptions.
  var TAGGED = [0, 97, 115, 109, 1, 0, 0, 0, 1, 4, 1, 96, 0, 0, 13, 3, 1, 0, 0];

  function supported() {
    try {
      return (
        'noModule' in document.createElement('script') &&
        typeof WebAssembly === 'object' &&
        typeof WebAssembly.Tag === 'function' &&
        typeof WebAssembly.Exception === 'function' &&
        WebAssembly.validate(new Uint8Array(TAGGED))
      );
    } catch (error) {
      return false;
    }
  }

  // Up: the form takes input and the core has loaded. The form may take input before the core
  // has loaded; a failure of the core then still stops it.
  function started() {
    return root.getAttribute('data-ready') === 'true' && root.getAttribute('data-core') === 'loaded';
  }

  // The first failure is the one told; the form stops taking input, or never starts to. With
  // `retry` (the page's, for a core that did not load) the sentence has a button that takes the
  // failure back and calls it; the fields keep their texts meanwhile.
  function fail(kind, retry) {
    if (started() || root.hasAttribute('data-failed')) return;
    root.setAttribute('data-failed', kind);
    var ready = root.getAttribute('data-ready');
    root.removeAttribute('data-ready');
    var show = function () {
      var form = document.getElementById('form');
      var stopped = [];
      if (form)
        for (var i = 0; i < form.elements.length; i++)
          if (!form.elements[i].disabled) {
            form.elements[i].disabled = true;
            stopped.push(form.elements[i]);
          }
      // The sentence alone is the alert; its button follows it.
      var alert = document.createElement('div');
      alert.id = 'start-failure';
      alert.className = 'start-failure';
      var sentence = document.createElement('p');
      sentence.setAttribute('role', 'alert');
      sentence.textContent = SENTENCES[kind] || SENTENCES.script;
      alert.appendChild(sentence);
      if (retry) {
        var again = document.createElement('button');
        again.type = 'button';
        again.textContent = RETRY;
        again.addEventListener('click', function () {
          alert.remove();
          for (var j = 0; j < stopped.length; j++) stopped[j].disabled = false;
          root.removeAttribute('data-failed');
          if (ready !== null) root.setAttribute('data-ready', ready);
          retry();
        });
        alert.appendChild(again);
      }
      var loading = document.getElementById('loading');
      var main = document.getElementById('window');
      if (loading) loading.replaceWith(alert);
      else if (main) main.insertBefore(alert, main.firstChild);
      else document.body.insertBefore(alert, document.body.firstChild);
      if (retry) again.focus();
    };
    if (document.body) show();
    else document.addEventListener('DOMContentLoaded', show);
  }

  // The keys that may ask for something (Enter, and those with Ctrl or the command key) pressed
  // before the page's module has taken the form over, the last few: the field takes keys from
  // the first moment, and the page acts on the last that asks for something once it can.
  var asked = [];
  window.addEventListener(
    'keydown',
    function (event) {
      if (root.hasAttribute('data-ready') || root.hasAttribute('data-failed')) return;
      if (event.key !== 'Enter' && !event.ctrlKey && !event.metaKey) return;
      asked.push({
        key: event.key,
        ctrlKey: event.ctrlKey,
        shiftKey: event.shiftKey,
        altKey: event.altKey,
        metaKey: event.metaKey,
      });
      if (asked.length > 16) asked.shift();
    },
    true,
  );

  // What the page's module takes from here.
  window.sandsynlighedStart = {
    // The keys asked for before the page could act, oldest first, once.
    takeAsked: function () {
      var taken = asked;
      asked = [];
      return taken;
    },
    fail: fail,
  };

  // Capturing: a script element's failed load does not bubble, but passes the window first.
  window.addEventListener(
    'error',
    function (event) {
      var target = event.target;
      // A resize observer whose callback changes a size (the canvas fitted to a new pixel
      // ratio) makes the browser report a loop it has already resolved: no failure.
      if (typeof event.message === 'string' && event.message.indexOf('ResizeObserver loop') === 0) return;
      if (target && target !== window && target.tagName === 'SCRIPT') fail('script');
      else if (target === window || !target) fail('script');
    },
    true,
  );
  // A promise that fails unhandled is a script's fault: the page tells the core's own failure
  // itself, through `fail`.
  window.addEventListener('unhandledrejection', function () {
    fail('script');
  });

  if (!supported()) fail('unsupported');
})();
