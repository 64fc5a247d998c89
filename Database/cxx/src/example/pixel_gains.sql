-- The example conditions database of mardrel (README.md), made with
--   sqlite3 build/conditions.db < Database/cxx/src/example/pixel_gains.sql
-- The table has the columns of pixel_gains.xml plus the four every conditions table has:
-- detector, dataType (1 simulation, 2 real data, 3 both) and the validity tsStart <= t < tsEnd
-- in seconds since 1970 (NULL tsEnd: no end).
DROP TABLE IF EXISTS pixel_gains;
CREATE TABLE pixel_gains (detector TEXT, dataType INTEGER, tsStart INTEGER, tsEnd INTEGER,
                          channel INTEGER, gain REAL, note TEXT);
INSERT INTO pixel_gains VALUES
  ('FarDet', 2, 1577836800, 1609459200, 1, 1.0, 'calibration of 2020'),
  ('FarDet', 2, 1609459200, NULL, 1, 1.05, 'calibration of 2021'),
  ('FarDet', 2, 1609459200, NULL, 2, 0.98, 'calibration of 2021'),
  ('FarDet', 1, 1577836800, NULL, 1, 1.0, 'simulation'),
  ('FarDet', 3, 1577836800, NULL, 3, 1.2, 'noisy, masked'),
  ('NearDet', 2, 1577836800, NULL, 1, 0.9, 'near detector'),
  ('FarDet', 2, 1640995200, NULL, 1, 1.1, 'calibration of 2022');
