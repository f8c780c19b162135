// The adjudicator's pages, served by the program itself: plain HTML, a style sheet and one small
// script; nothing is loaded from anywhere else. Texts from the event reach the page only as
// JSON values put into the page with textContent, never as mark-up.
#include "server/event_server.hpp"

#include "model/record.hpp"

namespace qz::server {

// Joins fixed mark-up with the texts from msg() and the two strings that vary, the event's title
// and the error. Submitting the form is a plain GET, so the browser asks for /j?code= followed by
// what was typed; the sheets script instead looks for its token in the path, after /j/. The page
// loads no script and works with the form alone.
std::string codePage(Tcl_Interp* interp, const std::string& error) {
    // The title goes into mark-up here, so it is escaped once, before it is joined; a < or & in it
    // would otherwise be read as mark-up. Escaping it again further down would show the entities
    // as letters.
    const std::string title = escapeHtml(eventRecord(interp).get("general:title"));
    // The last raw string leaves form, main, body and html open for the lines below to close. The
    // field's name becomes the key in the query, and required makes the browser hold back an empty
    // form. The style sheet shows the letters in capitals, but only on the screen: the code is
    // submitted in the case it was typed.
    std::string out = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="stylesheet" href="/static/sheets.css"><title>)" + escapeHtml(msg(interp, "server:page:title")) + R"(</title></head>
<body><header class="top"><div class="event">)" + title + R"(</div></header>
<main><form class="code" method="get" action="/j">
<h1>)" + escapeHtml(msg(interp, "server:page:codeTitle")) + R"(</h1>
<p>)" + escapeHtml(msg(interp, "server:page:codeHelp")) + R"(</p>
<input name="code" autocomplete="off" autocapitalize="characters" spellcheck="false" required>
)";
    // The form is still open here, so the message lands between the field and the button. It is
    // escaped like the other texts, so a caller passes plain text and no mark-up.
    if (!error.empty()) out += "<p class=\"error\">" + escapeHtml(error) + "</p>\n";
    // Closes what the first string opened, innermost first. The button has to come before the end
    // of the form, or it would no longer submit the code.
    out += "<button class=\"send\" type=\"submit\">" + escapeHtml(msg(interp, "server:page:open")) +
           "</button>\n</form></main></body></html>\n";
    // Returned by value, as title, texts and error can differ from call to call; the functions
    // below take no input and each keep one string.
    return out;
}

// The shell of the sheets page, the same for each adjudicator: it holds no name, sheet or token.
// The script fills it by looking up the ids event, judge, banner and main, so an id renamed here
// must be renamed there too, or getElementById gives null and drawing stops with an error.
const std::string& sheetsPage() {
    // A local static is built on the first call, and once only even when several threads call
    // together. The defer attribute makes the script run after the body is parsed; without it the
    // script would start in the head, before main and banner exist. The title is a fixed word,
    // since without an interpreter there is no msg() to ask.
    static const std::string page = R"(<!DOCTYPE html>
<html><head><meta charset="utf-8"><meta name="viewport" content="width=device-width, initial-scale=1">
<link rel="stylesheet" href="/static/sheets.css"><script src="/static/sheets.js" defer></script>
<title>QZ</title></head>
<body><header class="top"><div class="event" id="event"></div><div class="judge" id="judge"></div></header>
<div class="banner" id="banner" hidden></div>
<main id="main"></main></body></html>
)";
    // The reference stays valid until the program ends, so a caller can use the page without
    // copying it.
    return page;
}

// Class names are shared with the script, which puts the state word from the server straight into
// a button's class: a dance in state held becomes "dance held" and turns yellow, while one still
// in the outbox gets pending whatever the server says. A state without a rule here keeps the grey
// of .dance, so a new state needs its own colour.
const std::string& sheetsStyle() {
    // Some rules depend on each other. The status bar is fixed at the bottom, so main keeps 96px
    // free or the last couples would lie under it; z-index 2 lifts bar and header above the couple
    // buttons, which are positioned too. A badge without text is hidden by :empty, so the script
    // only has to clear its text. Disabled couples keep full opacity so that locked marks stay
    // readable. The raw string ends at the first closing bracket followed by a double quote, so a
    // rule such as content: ")" would cut it short.
    static const std::string css = R"(
* { box-sizing: border-box; }
html { -webkit-text-size-adjust: 100%; }
body { margin: 0; font-family: system-ui, -apple-system, "Segoe UI", Roboto, sans-serif; background: #f3f4f6;
       color: #111; font-size: 17px; }
.top { background: #1f3a5f; color: #fff; padding: 10px 14px; position: sticky; top: 0; z-index: 2; }
.top .event { font-size: 15px; opacity: .85; }
.top .judge { font-size: 20px; font-weight: 600; margin-top: 2px; }
.banner { background: #fde68a; color: #111; padding: 10px 14px; font-size: 15px; }
.banner.error { background: #fecaca; }
main { padding: 12px 12px 96px; max-width: 760px; margin: 0 auto; }
h1 { font-size: 20px; margin: 8px 0 4px; }
h2 { font-size: 17px; margin: 18px 0 8px; color: #374151; }
.round { background: #fff; border-radius: 10px; padding: 10px 12px; margin-bottom: 12px; box-shadow: 0 1px 2px #0002; }
.round .name { font-weight: 600; }
.dances { display: flex; flex-wrap: wrap; gap: 8px; margin-top: 8px; }
.dance { flex: 1 1 46%; min-height: 52px; border: 0; border-radius: 8px; font-size: 17px; background: #e5e7eb;
         color: #111; text-align: left; padding: 6px 10px; }
.dance .state { display: block; font-size: 13px; color: #374151; }
.dance.received { background: #bbf7d0; }
.dance.held, .dance.kept { background: #fde68a; }
.dance.pending { background: #bfdbfe; }
.sheethead { display: flex; align-items: center; gap: 8px; }
.sheethead .title { flex: 1; font-weight: 600; }
.back { border: 0; background: #e5e7eb; border-radius: 8px; padding: 10px 12px; font-size: 16px; }
.tabs { display: flex; gap: 6px; overflow-x: auto; margin: 10px 0; }
.tabs button { border: 0; border-radius: 18px; padding: 8px 14px; background: #e5e7eb; font-size: 15px; white-space: nowrap; }
.tabs button.on { background: #1f3a5f; color: #fff; }
.tabs button.received { box-shadow: inset 0 -3px #16a34a; }
.couples { display: grid; grid-template-columns: repeat(4, 1fr); gap: 8px; }
.couple { min-height: 64px; border: 2px solid #9ca3af; border-radius: 10px; background: #fff; font-size: 24px;
          font-weight: 600; color: #111; position: relative; touch-action: manipulation; }
.couple.on { background: #1d4ed8; border-color: #1d4ed8; color: #fff; }
.couple.fixed { background: #93c5fd; border-color: #93c5fd; color: #1e3a8a; text-decoration: line-through; }
.couple .place { position: absolute; right: 4px; top: 4px; font-size: 17px; font-weight: 700; background: #fff;
                 color: #1d4ed8; border-radius: 11px; min-width: 22px; line-height: 22px; }
.couple .place:empty { display: none; }
.help { color: #374151; font-size: 15px; margin: 4px 0 10px; }
.order { margin-top: 14px; font-size: 17px; line-height: 1.6; }
.couple:disabled { opacity: 1; }
.status { position: fixed; left: 0; right: 0; bottom: 0; background: #fff; box-shadow: 0 -1px 4px #0003;
          padding: 10px 12px; display: flex; align-items: center; gap: 10px; z-index: 2; }
.status .count { flex: 1; font-size: 18px; font-weight: 600; }
.status .count.done { color: #15803d; }
.send { min-width: 120px; min-height: 52px; border: 0; border-radius: 10px; background: #15803d; color: #fff;
        font-size: 19px; font-weight: 600; }
.send:disabled { background: #9ca3af; }
.clear { min-height: 52px; border: 0; border-radius: 10px; background: #e5e7eb; font-size: 16px; padding: 0 12px; }
.done-note { background: #bbf7d0; border-radius: 8px; padding: 10px 12px; margin: 10px 0; font-weight: 600; }
.done-note.held { background: #fde68a; }
.error { color: #b91c1c; font-weight: 600; }
.empty { color: #4b5563; padding: 30px 4px; text-align: center; }
form.code input { width: 100%; font-size: 22px; padding: 12px; border-radius: 8px; border: 2px solid #9ca3af;
                  text-transform: uppercase; letter-spacing: 1px; margin: 8px 0 14px; }
form.code .send { width: 100%; }
)";
    // Both pages link to this one sheet, so a change to .top, .send or .error shows on the entry
    // page as well.
    return css;
}

// The script turns on two variables: data, the last answer to GET /api/judge, and view, the id of
// the open sheet or null for the list. A refresh replaces data and calls render, which draws the
// page anew. Sending puts a sheet in the outbox and calls flush, which posts the first entry,
// removes it by id once answered, refreshes and goes on to the next. The outbox is read again
// after the answer, since a sheet may have been added meanwhile. Status 429 or from 500 up counts
// as no answer; the waits are 2, 4, 8, then 15 seconds.
const std::string& sheetsScript() {
    static const std::string js = R"JS('use strict';
// The adjudicator's sheets. The token is the last part of the page's address; every request
// carries it in the Authorization header. Sheets not yet answered are kept in the browser
// (localStorage) and sent again until the server answers, so a reload, a locked screen or a
// lost network loses nothing; the server stores a sheet sent twice once.
(function () {
  var token = decodeURIComponent(location.pathname.replace(/^\/j\//, '').replace(/\/.*$/, ''));
  var store = 'qz:' + token + ':';
  var data = null, view = null, retry = null, delay = 2000, poll = null;
  var $ = function (id) { return document.getElementById(id); };

  function load(key, fallback) {
    try { var v = localStorage.getItem(store + key); return v === null ? fallback : JSON.parse(v); }
    catch (e) { return fallback; }
  }
  function save(key, value) {
    try { localStorage.setItem(store + key, JSON.stringify(value)); } catch (e) { /* private mode */ }
  }
  function t(key, a, b) {
    var s = (data && data.texts && data.texts[key]) || key;
    return s.replace(/%1\$[sd]/g, a === undefined ? '' : String(a)).replace(/%2\$[sd]/g, b === undefined ? '' : String(b));
  }
  function el(tag, cls, text) {
    var e = document.createElement(tag);
    if (cls) e.className = cls;
    if (text !== undefined) e.textContent = text;
    return e;
  }
  function idOf(s) { return s.competition + '|' + s.round + '|' + s.dance; }
  function outbox() { return load('outbox', []); }
  function pendingOf(id) {
    var o = outbox();
    for (var i = 0; i < o.length; i++) if (idOf(o[i]) === id) return o[i];
    return null;
  }
  function banner(text, error) {
    var b = $('banner');
    b.hidden = !text;
    b.textContent = text || '';
    b.className = error ? 'banner error' : 'banner';
  }

  function request(method, path, body) {
    return fetch(path, {
      method: method, cache: 'no-store',
      headers: body ? { 'Authorization': 'Bearer ' + token, 'Content-Type': 'application/json' }
                    : { 'Authorization': 'Bearer ' + token },
      body: body ? JSON.stringify(body) : undefined
    }).then(function (r) {
      return r.json().catch(function () { return {}; }).then(function (j) { return { status: r.status, body: j }; });
    });
  }

  function refresh() {
    return request('GET', '/api/judge').then(function (r) {
      if (r.status !== 200) {
        banner(r.body.error || ('HTTP ' + r.status), true);
        if (r.status === 401 || r.status === 403) { data = null; $('main').textContent = ''; }
        return;
      }
      data = r.body;
      save('data', data);
      if (!outbox().length) banner('');
      render();
    }, function () {
      if (!data) { data = load('data', null); if (data) render(); }
      banner(t('server:page:offline'));
    });
  }

  // Sends the sheets of the outbox one after the other; a network failure or a busy server
  // keeps them for the next try, an answer (received, held or refused) takes them out.
  function flush() {
    if (retry) { clearTimeout(retry); retry = null; }
    var o = outbox();
    if (!o.length) return;
    var sheet = o[0];
    request('POST', '/api/judge/sheet', sheet).then(function (r) {
      if (r.status >= 500 || r.status === 429) throw new Error('later');
      var rest = outbox().filter(function (x) { return idOf(x) !== idOf(sheet); });
      save('outbox', rest);
      var results = load('results', {});
      results[idOf(sheet)] = r.status < 300 ? { state: r.body.state, time: r.body.time, marks: sheet.marks }
                                             : { error: r.body.error || ('HTTP ' + r.status) };
      save('results', results);
      delay = 2000;
      banner('');
      refresh().then(flush);
    }).catch(function () {
      banner(t('server:page:offline'));
      retry = setTimeout(flush, delay);
      delay = Math.min(delay * 2, 15000);
    });
  }

  function sheetOf(id) {
    if (!data) return null;
    for (var i = 0; i < data.sheets.length; i++) if (idOf(data.sheets[i]) === id) return data.sheets[i];
    return null;
  }

  function render() {
    if (!data) return;
    $('event').textContent = data.event;
    $('judge').textContent = t('server:page:judge', data.judge, data.name);
    var s = view && sheetOf(view);
    if (s) renderSheet(s); else { view = null; renderList(); }
  }

  function stateText(s) {
    var p = pendingOf(idOf(s));
    if (p) return t('server:page:sending');
    if (s.state === 'received') return t('server:page:received', s.time);
    if (s.state === 'held') return t('server:page:held', s.time);
    if (s.state === 'kept') return t('server:page:kept');
    return t('server:page:waiting');
  }

  function renderList() {
    var main = $('main');
    main.textContent = '';
    if (!data.sheets.length) { main.appendChild(el('p', 'empty', t('server:page:noSheets'))); return; }
    var groups = [], byKey = {};
    data.sheets.forEach(function (s) {
      var k = s.competition + '|' + s.round;
      if (!byKey[k]) { byKey[k] = { first: s, sheets: [] }; groups.push(byKey[k]); }
      byKey[k].sheets.push(s);
    });
    groups.forEach(function (g) {
      var box = el('section', 'round');
      box.appendChild(el('div', 'name', g.first.label));
      box.appendChild(el('div', '', g.first.roundName));
      var row = el('div', 'dances');
      g.sheets.forEach(function (s) {
        var b = el('button', 'dance ' + (pendingOf(idOf(s)) ? 'pending' : s.state), s.dance);
        b.appendChild(el('span', 'state', stateText(s)));
        b.onclick = function () { view = idOf(s); window.scrollTo(0, 0); render(); };
        row.appendChild(b);
      });
      box.appendChild(row);
      main.appendChild(box);
    });
  }

  // The marks of a sheet: what was sent (received, held, waiting in the outbox), or the draft.
  function marksOf(s) {
    var p = pendingOf(idOf(s));
    if (p) return { marks: toMap(p.marks), locked: true };
    if ((s.state === 'received' || s.state === 'held') && s.marks) return { marks: toMap(s.marks), locked: true };
    if (s.state === 'kept') return { marks: {}, locked: true };
    return { marks: load('draft:' + idOf(s), {}), locked: false };
  }
  function toMap(pairs) { var m = {}; pairs.forEach(function (p) { if (p[1]) m[p[0]] = p[1]; }); return m; }

  function renderSheet(s) {
    var main = $('main'), id = idOf(s), m = marksOf(s), marks = m.marks;
    main.textContent = '';
    var head = el('div', 'sheethead');
    var back = el('button', 'back', t('server:page:back'));
    back.onclick = function () { view = null; render(); };
    head.appendChild(back);
    head.appendChild(el('div', 'title', s.label + ' \u2013 ' + s.roundName));
    main.appendChild(head);
    var tabs = el('div', 'tabs');
    data.sheets.forEach(function (o) {
      if (o.competition !== s.competition || o.round !== s.round) return;
      var b = el('button', (idOf(o) === id ? 'on ' : '') + o.state, o.dance);
      b.onclick = function () { view = idOf(o); render(); };
      tabs.appendChild(b);
    });
    main.appendChild(tabs);
    var results = load('results', {});
    if (m.locked) {
      var note = el('div', 'done-note' + (s.state === 'received' ? '' : ' held'), stateText(s));
      main.appendChild(note);
    } else if (results[id] && results[id].error) {
      main.appendChild(el('p', 'error', results[id].error));
    }
    var free = s.couples.filter(function (c) { return !c.fixed; });
    var onChange = function () {};
    function count() {
      if (s.final) return free.filter(function (c) { return marks[c.n]; }).length;
      return s.couples.filter(function (c) { return c.fixed || marks[c.n]; }).length;
    }
    var wanted = s.final ? free.length : s.required;
    var status = el('div', 'status'), counter = el('div', 'count'), send = el('button', 'send', t('server:page:send'));
    var clear = el('button', 'clear', t('server:page:clear'));
    function update() {
      var n = count();
      counter.textContent = s.final ? t('server:page:places', n, wanted) : t('server:page:crosses', n, wanted);
      counter.className = 'count' + (n === wanted ? ' done' : '');
      send.disabled = m.locked || n !== wanted;
      clear.disabled = m.locked;
    }
    function nextPlace() {
      var used = {};
      Object.keys(marks).forEach(function (k) { used[marks[k]] = true; });
      for (var p = 1; p <= s.required; p++) if (!used[p]) return p;
      return 0;
    }
    function button(c) {
      var b = el('button', 'couple', c.n);
      var badge = el('span', 'place');
      b.appendChild(badge);
      function paint() {
        b.className = 'couple' + (c.fixed ? ' fixed' : marks[c.n] ? ' on' : '');
        badge.textContent = s.final && marks[c.n] ? String(marks[c.n]) : '';
      }
      b.disabled = c.fixed || m.locked;
      b.onclick = function () {
        if (marks[c.n]) delete marks[c.n];
        else if (s.final) { var p = nextPlace(); if (!p) return; marks[c.n] = p; }
        else marks[c.n] = 1;
        save('draft:' + id, marks);
        paint();
        update();
        onChange();
      };
      paint();
      return b;
    }
    if (s.final) {
      if (!m.locked) main.appendChild(el('p', 'help', t('server:page:finalHelp')));
      var grid = el('div', 'couples');
      free.forEach(function (c) { grid.appendChild(button(c)); });
      main.appendChild(grid);
      var order = el('div', 'order');
      main.appendChild(order);
      var paintOrder = function () {
        var byPlace = [];
        Object.keys(marks).forEach(function (k) { byPlace[marks[k]] = k; });
        var parts = [];
        for (var p = 1; p <= s.required; p++) parts.push(p + ': ' + (byPlace[p] || '\u2013'));
        order.textContent = parts.join('   ');
      };
      paintOrder();
      onChange = paintOrder;
      var out = s.couples.filter(function (c) { return c.fixed; });
      if (out.length) {
        main.appendChild(el('h2', '', t('server:page:excluded')));
        var g2 = el('div', 'couples');
        out.forEach(function (c) { g2.appendChild(button(c)); });
        main.appendChild(g2);
      }
    } else {
      for (var h = 0; h < s.heats; h++) {
        var inHeat = s.couples.filter(function (c) { return c.heat === h; });
        if (!inHeat.length) continue;
        if (s.heats > 1) main.appendChild(el('h2', '', t('server:page:heat', h + 1)));
        var g = el('div', 'couples');
        inHeat.forEach(function (c) { g.appendChild(button(c)); });
        main.appendChild(g);
      }
      var pre = s.couples.filter(function (c) { return c.fixed; });
      if (pre.length) {
        main.appendChild(el('h2', '', t('server:page:prequalified')));
        var gp = el('div', 'couples');
        pre.forEach(function (c) { gp.appendChild(button(c)); });
        main.appendChild(gp);
      }
    }
    clear.onclick = function () { marks = {}; save('draft:' + id, marks); render(); };
    send.onclick = function () {
      var pairs = free.map(function (c) { return [c.n, marks[c.n] || 0]; });
      var o = outbox().filter(function (x) { return idOf(x) !== id; });
      o.push({ competition: s.competition, round: s.round, dance: s.dance, marks: pairs });
      save('outbox', o);
      var results = load('results', {});
      delete results[id];
      save('results', results);
      render();
      flush();
    };
    status.appendChild(counter);
    status.appendChild(clear);
    status.appendChild(send);
    main.appendChild(status);
    update();
  }

  window.addEventListener('online', function () { flush(); refresh(); });
  document.addEventListener('visibilitychange', function () {
    if (!document.hidden) { flush(); refresh(); }
  });
  refresh().then(flush);
  poll = setInterval(function () { if (!document.hidden && !outbox().length) refresh(); }, 15000);
})();
)JS";
    // The script joins competition, round and dance with | to tell sheets apart, so these three
    // must be unique together. Heats count from 0 and are shown from 1; fixed couples get a group
    // of their own. A sent sheet lists each couple that is not fixed, with 0 for no mark, as
    // checkSheet refuses a sheet that leaves one out. A refused sheet leaves the outbox but its
    // draft stays, so it can be corrected and sent again unless the server reports it as received,
    // held or kept.
    return js;
}

}  // namespace qz::server
