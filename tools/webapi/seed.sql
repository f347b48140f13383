-- Bot characters of the stand-in back end: stored characters whose names
-- begin with "#". Loading twice changes nothing.
INSERT IGNORE INTO character_character
  (player_id, name, clas_id, gender, facetype_id, facecolor_id, hairtype_id, haircolor_id, level_id, experience,
   strength, intelligence, constitution, power, strengthCoefficient, gold)
VALUES
  (0, '#Ragnar', 10, 0, 1, 4, 11, 23, 1, 0, 5, 2, 5, 12, 25, 100),
  (0, '#Freya', 11, 1, 2, 5, 12, 24, 2, 150, 2, 7, 4, 13, 25, 150),
  (0, '#Bjorn', 10, 0, 0, 3, 10, 22, 3, 400, 9, 2, 7, 18, 25, 200),
  (0, '#Sigrun', 11, 1, 1, 4, 13, 25, 4, 800, 3, 11, 6, 20, 25, 250),
  (0, '#Leif', 10, 0, 2, 6, 14, 26, 5, 1300, 12, 3, 9, 24, 25, 300),
  (0, '#Astrid', 11, 1, 0, 3, 11, 23, 6, 2000, 4, 14, 8, 26, 25, 350);
