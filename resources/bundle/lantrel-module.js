// Учебный модуль-заглушка: показывает, что передали хост и оболочка, и передаёт
// состояние дочерним кадрам.
(function () {
  var received = [];
  window.lantrelReceived = received;

  function show(call, text) {
    received.push(call);
    var list = document.getElementById('received');
    if (!list) return;
    var item = document.createElement('li');
    item.textContent = text;
    list.appendChild(item);
    while (list.children.length > 5) list.removeChild(list.firstChild);
  }

  function yesNo(value) { return value ? 'да' : 'нет'; }

  function children() {
    return Array.prototype.map.call(document.querySelectorAll('iframe'), function (frame) {
      return frame.contentWindow;
    }).filter(Boolean);
  }

  window.setCellSuspended = function (suspended, lowPower) {
    show({call: 'setCellSuspended', args: [suspended, lowPower]},
         'Пауза: ' + yesNo(suspended) + ' · экономия энергии: ' + yesNo(lowPower));
    children().forEach(function (child) {
      child.postMessage({type: 'lantrel-power', power: [suspended, lowPower]}, '*');
    });
  };

  window.disposeCellAtlas = function () {
    show({call: 'disposeCellAtlas', args: []}, 'Модуль закрыт');
    children().forEach(function (child) { child.postMessage({type: 'lantrel-dispose'}, '*'); });
  };
})();
