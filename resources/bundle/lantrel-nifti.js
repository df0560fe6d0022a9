// Учебный модуль-заглушка: чтение заголовка NIfTI-1 и сборка маски меток NIfTI-1 uint8.
(function () {
  var HEADER = 352;

  // Маска: заголовок NIfTI-1 одного файла и по байту метки на воксель сразу за ним. Метки
  // одного среза (width × height) стоят в срезе `slice` (по умолчанию среднем), остальные нули.
  window.lantrelBuildMask = function (labels, width, height, depth, slice) {
    var voxels = width * height * depth;
    var buffer = new ArrayBuffer(HEADER + voxels);
    var view = new DataView(buffer);
    view.setInt32(0, 348, true);                    // sizeof_hdr
    var dims = [3, width, height, depth, 1, 1, 1, 1];
    dims.forEach(function (value, i) { view.setInt16(40 + 2 * i, value, true); });
    view.setInt16(70, 2, true);                     // datatype: uint8
    view.setInt16(72, 8, true);                     // bitpix
    [1, 1, 1, 1].forEach(function (value, i) { view.setFloat32(76 + 4 * i, value, true); });  // pixdim
    view.setFloat32(108, HEADER, true);             // vox_offset
    view.setFloat32(112, 1, true);                  // scl_slope
    [0x6e, 0x2b, 0x31, 0].forEach(function (value, i) { view.setUint8(344 + i, value); });  // "n+1\0"
    var bytes = new Uint8Array(buffer, HEADER);
    var z = slice === undefined ? Math.floor(depth / 2) : slice;
    bytes.set(labels, z * width * height);
    return buffer;
  };

  // Сетка маски по размерам тома [x, y, z, …]: null, если по какой-то оси меньше 2 или
  // больше 2048 вокселей или всего их больше 64 000 000.
  window.lantrelMaskGrid = function (dims) {
    var grid = dims.slice(0, 3);
    if (grid.length < 3) return null;
    if (grid.some(function (size) { return size < 2 || size > 2048; })) return null;
    return grid[0] * grid[1] * grid[2] <= 64000000 ? grid : null;
  };

  // Скрытая ссылка на маску в документе: страница нажимает её в том же обработчике, что и
  // свою кнопку, иначе программа маску не примет.
  window.lantrelMaskAnchor = function (buffer) {
    var anchor = document.createElement('a');
    anchor.href = URL.createObjectURL(new Blob([buffer], {type: 'application/octet-stream'}));
    anchor.download = 'Lantrel-Mask.nii';
    anchor.hidden = true;
    document.body.appendChild(anchor);
    return anchor;
  };

  // Размеры и тип данных из заголовка выбранного файла; null, если это не NIfTI-1.
  window.lantrelReadHeader = function (buffer) {
    if (buffer.byteLength < 348) return null;
    var view = new DataView(buffer);
    var little = view.getInt32(0, true) === 348;
    if (!little && view.getInt32(0, false) !== 348) return null;
    var rank = view.getInt16(40, little);
    var dims = [];
    for (var i = 1; i <= Math.min(Math.max(rank, 0), 7); ++i) dims.push(view.getInt16(40 + 2 * i, little));
    return {dims: dims, datatype: view.getInt16(70, little), bitpix: view.getInt16(72, little)};
  };
})();
