// Оболочка учебного модуля-заглушки: показывает тему из lantrelStart и нужную страницу
// атласа в дочернем кадре.
(function () {
  var pages = {
    body: 'body-atlas.html', spine: 'l5-atlas.html', cells: 'cell-atlas.html', micro: 'cell-atlas.html',
    mri: 'mri-atlas.html', course: 'course-atlas.html', rounds: 'course-rounds.html',
    practice: 'practice-atlas.html'
  };
  // Как разделы в боковой панели программы.
  var names = {
    body: 'атлас человека', spine: 'атлас L5–S1', cells: 'клетка и терапия', micro: 'микробиология',
    mri: 'учебная МРТ', course: 'учебный курс', rounds: 'клинические разборы', practice: 'симулятор L5–S1'
  };
  var start = window.lantrelStart || {topic: 'body', inlineFullscreen: false};
  document.addEventListener('DOMContentLoaded', function () {
    document.getElementById('topic').textContent = 'Тема: ' + (names[start.topic] || start.topic);
    document.getElementById('sub').src = pages[start.topic] || 'body-atlas.html';
    var surfaces = document.getElementById('surfaces');
    if (surfaces && start.topic === 'mri') {
      surfaces.hidden = false;
      surfaces.src = 'mri-surfaces.html';
    }
  });
})();
