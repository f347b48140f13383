-- Bot characters of the stand-in back end: stored characters whose names
-- begin with "#", with their skills. Knights use the melee hits 5 and 23 and
-- the strike 17, warlocks 65, 40 and 46. 1743 to 1752 are the beginners'
-- opponents; 14279, 14280 and 14283 are taken by assembly in development
-- builds. Loading twice changes nothing.
INSERT IGNORE INTO character_character
  (id, player_id, name, clas_id, gender, facetype_id, facecolor_id, hairtype_id, haircolor_id, level_id, experience,
   strength, intelligence, constitution, power, strengthCoefficient, gold)
VALUES
  (1743, 0, '#Arne', 10, 0, 1, 4, 11, 23, 1, 0, 3, 1, 3, 7, 12, 100),
  (1744, 0, '#Kari', 11, 1, 1, 4, 11, 23, 1, 0, 1, 3, 3, 7, 13, 100),
  (1745, 0, '#Odd', 10, 0, 1, 4, 11, 23, 1, 0, 3, 1, 3, 7, 14, 100),
  (1746, 0, '#Liv', 11, 1, 1, 4, 11, 23, 1, 0, 1, 3, 3, 7, 15, 100),
  (1747, 0, '#Rolf', 10, 0, 1, 4, 11, 23, 1, 0, 3, 1, 3, 7, 16, 100),
  (1748, 0, '#Eir', 11, 1, 1, 4, 11, 23, 1, 0, 1, 3, 3, 7, 17, 100),
  (1749, 0, '#Sven', 10, 0, 1, 4, 11, 23, 1, 0, 3, 1, 3, 7, 18, 100),
  (1750, 0, '#Tove', 11, 1, 1, 4, 11, 23, 1, 0, 1, 3, 3, 7, 19, 100),
  (1751, 0, '#Knut', 10, 0, 1, 4, 11, 23, 1, 0, 3, 1, 3, 7, 20, 100),
  (1752, 0, '#Una', 11, 1, 1, 4, 11, 23, 1, 0, 1, 3, 3, 7, 21, 100),
  (14279, 0, '#Gorm', 10, 0, 1, 4, 11, 23, 2, 0, 6, 2, 5, 13, 25, 100),
  (14280, 0, '#Runa', 11, 1, 1, 4, 11, 23, 2, 0, 2, 6, 5, 13, 25, 100),
  (14283, 0, '#Sten', 10, 0, 1, 4, 11, 23, 3, 0, 7, 2, 6, 15, 27, 100),
  (14300, 0, '#Ragnar', 10, 0, 1, 4, 11, 23, 1, 0, 4, 2, 4, 10, 15, 100),
  (14301, 0, '#Freya', 11, 1, 1, 4, 11, 23, 1, 0, 2, 4, 4, 10, 18, 100),
  (14302, 0, '#Bjorn', 10, 0, 1, 4, 11, 23, 1, 0, 5, 2, 4, 11, 20, 100),
  (14303, 0, '#Sigrun', 11, 1, 1, 4, 11, 23, 2, 0, 2, 5, 5, 12, 22, 100),
  (14304, 0, '#Leif', 10, 0, 1, 4, 11, 23, 2, 0, 6, 2, 5, 13, 23, 100),
  (14305, 0, '#Astrid', 11, 1, 1, 4, 11, 23, 2, 0, 2, 6, 5, 13, 24, 100),
  (14306, 0, '#Ivar', 10, 0, 1, 4, 11, 23, 3, 0, 7, 2, 6, 15, 25, 100),
  (14307, 0, '#Ingrid', 11, 1, 1, 4, 11, 23, 3, 0, 2, 7, 6, 15, 26, 100),
  (14308, 0, '#Harald', 10, 0, 1, 4, 11, 23, 3, 0, 8, 2, 6, 16, 27, 100),
  (14309, 0, '#Thyra', 11, 1, 1, 4, 11, 23, 4, 0, 2, 8, 7, 17, 28, 100),
  (14310, 0, '#Ulf', 10, 0, 1, 4, 11, 23, 4, 0, 9, 2, 7, 18, 30, 100),
  (14311, 0, '#Gudrun', 11, 1, 1, 4, 11, 23, 4, 0, 2, 9, 7, 18, 32, 100),
  (14312, 0, '#Gunnar', 10, 0, 1, 4, 11, 23, 5, 0, 10, 2, 8, 20, 35, 100),
  (14313, 0, '#Solveig', 11, 1, 1, 4, 11, 23, 5, 0, 2, 10, 8, 20, 38, 100);

-- Skills once per character: only a bot without skills gets them.
INSERT INTO character_characterskills (character_id, skill_id, level, slot)
SELECT s.character_id, s.skill_id, s.level, s.slot FROM (
  SELECT 0 AS character_id, 0 AS skill_id, 0 AS level, 0 AS slot
  UNION ALL SELECT 1743, 5, 1, 1
  UNION ALL SELECT 1743, 23, 1, 2
  UNION ALL SELECT 1743, 17, 1, 3
  UNION ALL SELECT 1744, 65, 1, 1
  UNION ALL SELECT 1744, 40, 1, 2
  UNION ALL SELECT 1744, 46, 1, 3
  UNION ALL SELECT 1745, 5, 1, 1
  UNION ALL SELECT 1745, 23, 1, 2
  UNION ALL SELECT 1745, 17, 1, 3
  UNION ALL SELECT 1746, 65, 1, 1
  UNION ALL SELECT 1746, 40, 1, 2
  UNION ALL SELECT 1746, 46, 1, 3
  UNION ALL SELECT 1747, 5, 1, 1
  UNION ALL SELECT 1747, 23, 1, 2
  UNION ALL SELECT 1747, 17, 1, 3
  UNION ALL SELECT 1748, 65, 1, 1
  UNION ALL SELECT 1748, 40, 1, 2
  UNION ALL SELECT 1748, 46, 1, 3
  UNION ALL SELECT 1749, 5, 1, 1
  UNION ALL SELECT 1749, 23, 1, 2
  UNION ALL SELECT 1749, 17, 1, 3
  UNION ALL SELECT 1750, 65, 1, 1
  UNION ALL SELECT 1750, 40, 1, 2
  UNION ALL SELECT 1750, 46, 1, 3
  UNION ALL SELECT 1751, 5, 1, 1
  UNION ALL SELECT 1751, 23, 1, 2
  UNION ALL SELECT 1751, 17, 1, 3
  UNION ALL SELECT 1752, 65, 1, 1
  UNION ALL SELECT 1752, 40, 1, 2
  UNION ALL SELECT 1752, 46, 1, 3
  UNION ALL SELECT 14279, 5, 1, 1
  UNION ALL SELECT 14279, 23, 1, 2
  UNION ALL SELECT 14279, 17, 1, 3
  UNION ALL SELECT 14280, 65, 1, 1
  UNION ALL SELECT 14280, 40, 1, 2
  UNION ALL SELECT 14280, 46, 1, 3
  UNION ALL SELECT 14283, 5, 1, 1
  UNION ALL SELECT 14283, 23, 1, 2
  UNION ALL SELECT 14283, 17, 1, 3
  UNION ALL SELECT 14300, 5, 1, 1
  UNION ALL SELECT 14300, 23, 1, 2
  UNION ALL SELECT 14300, 17, 1, 3
  UNION ALL SELECT 14301, 65, 1, 1
  UNION ALL SELECT 14301, 40, 1, 2
  UNION ALL SELECT 14301, 46, 1, 3
  UNION ALL SELECT 14302, 5, 1, 1
  UNION ALL SELECT 14302, 23, 1, 2
  UNION ALL SELECT 14302, 17, 1, 3
  UNION ALL SELECT 14303, 65, 1, 1
  UNION ALL SELECT 14303, 40, 1, 2
  UNION ALL SELECT 14303, 46, 1, 3
  UNION ALL SELECT 14304, 5, 1, 1
  UNION ALL SELECT 14304, 23, 1, 2
  UNION ALL SELECT 14304, 17, 1, 3
  UNION ALL SELECT 14305, 65, 1, 1
  UNION ALL SELECT 14305, 40, 1, 2
  UNION ALL SELECT 14305, 46, 1, 3
  UNION ALL SELECT 14306, 5, 1, 1
  UNION ALL SELECT 14306, 23, 1, 2
  UNION ALL SELECT 14306, 17, 1, 3
  UNION ALL SELECT 14307, 65, 1, 1
  UNION ALL SELECT 14307, 40, 1, 2
  UNION ALL SELECT 14307, 46, 1, 3
  UNION ALL SELECT 14308, 5, 1, 1
  UNION ALL SELECT 14308, 23, 1, 2
  UNION ALL SELECT 14308, 17, 1, 3
  UNION ALL SELECT 14309, 65, 1, 1
  UNION ALL SELECT 14309, 40, 1, 2
  UNION ALL SELECT 14309, 46, 1, 3
  UNION ALL SELECT 14310, 5, 1, 1
  UNION ALL SELECT 14310, 23, 1, 2
  UNION ALL SELECT 14310, 17, 1, 3
  UNION ALL SELECT 14311, 65, 1, 1
  UNION ALL SELECT 14311, 40, 1, 2
  UNION ALL SELECT 14311, 46, 1, 3
  UNION ALL SELECT 14312, 5, 1, 1
  UNION ALL SELECT 14312, 23, 1, 2
  UNION ALL SELECT 14312, 17, 1, 3
  UNION ALL SELECT 14313, 65, 1, 1
  UNION ALL SELECT 14313, 40, 1, 2
  UNION ALL SELECT 14313, 46, 1, 3
) AS s
WHERE s.character_id <> 0
  AND NOT EXISTS (SELECT 1 FROM character_characterskills k WHERE k.character_id = s.character_id);
