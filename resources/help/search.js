// The help's search box: the sections holding every word typed (a word may
// be the start of a longer one), best matches first. Reads the word index
// search-index.js beside it; nothing leaves the computer.
function helpSearch(query) {
  var typed = query.toLowerCase().match(/[a-z0-9%]+/g) || [];
  var list = document.getElementById("results");
  list.innerHTML = "";
  // words the index leaves out (too short, too common) are not looked for
  var words = typed.filter(function (w) { return w.length > 2 && HELP_STOP.indexOf(w) < 0; });
  if (!words.length) {
    if (typed.length) {
      var why = document.createElement("li");
      why.textContent = "Nothing was looked for: \u201c" + typed.join(" ") + "\u201d holds only words of one or two " +
        "letters and common words (such as \u201cthe\u201d), which the search leaves out. Type a word of three " +
        "letters or more.";
      list.appendChild(why);
    }
    return false;
  }
  var keys = Object.keys(HELP_WORDS);
  var score = null;
  words.forEach(function (w) {
    var here = {};
    keys.forEach(function (k) {
      if (k.indexOf(w) === 0)
        HELP_WORDS[k].forEach(function (n) { here[n] = (here[n] || 0) + (k === w ? 2 : 1); });
    });
    if (score === null) { score = here; return; }
    var both = {};
    Object.keys(score).forEach(function (n) { if (here[n]) both[n] = score[n] + here[n]; });
    score = both;
  });
  var found = Object.keys(score).sort(function (a, b) { return score[b] - score[a] || a - b; });
  if (!found.length) {
    var none = document.createElement("li");
    none.textContent = "Nothing found for \u201c" + query + "\u201d. Try fewer or shorter words.";
    list.appendChild(none);
  }
  found.slice(0, 40).forEach(function (n) {
    var s = HELP_SECTIONS[n];
    var li = document.createElement("li");
    var a = document.createElement("a");
    a.href = s[0];
    a.textContent = s[2];
    li.appendChild(a);
    if (s[2] !== s[1]) li.appendChild(document.createTextNode(" \u2014 " + s[1]));
    list.appendChild(li);
  });
  return false;
}
// The words of an address: "+" a blank, each %-escape its character; an
// escape that gives none ("%zz", half a character) stands as written.
function addressWords(text) {
  text = text.replace(/\+/g, " ");
  try {
    return decodeURIComponent(text);
  } catch (e) {
    return text.replace(/(%[0-9a-fA-F]{2})+/g, function (run) {
      try { return decodeURIComponent(run); } catch (e2) { return run; }
    });
  }
}
// "index.htm?q=words" opens with those words searched.
window.addEventListener("load", function () {
  var m = /[?&]q=([^&]*)/.exec(window.location.search);
  if (!m) return;
  var q = addressWords(m[1]);
  document.getElementById("q").value = q;
  helpSearch(q);
});
