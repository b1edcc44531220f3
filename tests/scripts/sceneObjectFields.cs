// Persistent fields of scene objects: initial values, checked setters,
// enumerations, colours and the collision polygon.
%o = new k2dSceneObject();
echo(%o.Layer SPC "|" SPC %o.Size SPC "|" SPC %o.Mass SPC "|" SPC %o.Inertia);
%o.Layer = 32;
%o.GraphGroup = 32;
echo(%o.Layer SPC %o.GraphGroup);
%o.Layer = 31;
echo(%o.Layer);
%o.Rotation = -450;
echo(%o.Rotation);
%o.Size = "20 10";
echo(%o.Size SPC "|" SPC %o.Mass SPC "|" SPC %o.Inertia);
%o.BlendColor = "0.5 0.25 0";
echo(%o.BlendColor);
%o.BlendColor = "1 1";
echo(%o.BlendColor);
// Words are runs of characters other than blank, tab and newline, however
// many separators stand before, between and after them: two or five words
// are refused, and each word is read on its own.
function setAndShowBlendColor(%o, %text)
{
   %o.BlendColor = %text;
   echo(%o.BlendColor);
}
setAndShowBlendColor(%o, "1\t0.5\n0.25 0.75");
setAndShowBlendColor(%o, "0.5  0.25 0");
setAndShowBlendColor(%o, " 1 0.5 0.25");
setAndShowBlendColor(%o, "0.25 0.5 0.75 ");
setAndShowBlendColor(%o, " 0.5  0.25");
setAndShowBlendColor(%o, "1 1 1 1 1");
setAndShowBlendColor(%o, "\r1 0.5x \r");
%o.WorldLimitMode = "bounce";
echo(%o.WorldLimitMode);
%o.WorldLimitMode = "nowhere";
echo("[" @ %o.WorldLimitMode @ "]");
%o.CollisionDetectionMode = "circle";
echo(%o.CollisionDetectionMode);
%o.CollisionDetectionMode = "bogus";
echo(%o.CollisionDetectionMode);
%o.SrcBlendFactor = "dst_color";
%o.DstBlendFactor = "one";
echo(%o.SrcBlendFactor SPC %o.DstBlendFactor);
%o.Damping = -1;
%o.Density = -1;
%o.Friction = -1;
%o.Restitution = 2;
echo(%o.Damping SPC %o.Density SPC %o.Friction SPC %o.Restitution);
%o.MountRotation = -370;
echo(%o.MountRotation);
%o.Lifetime = 2.5;
echo(%o.Lifetime);
%o.Lifetime = -1;
echo(%o.Lifetime);
echo(%o.CollisionPolyList);
// More points than the body holds: refused whole, the square stays.
%many = "";
for (%i = 0; %i < 65; %i++)
   %many = %many @ mCos(%i * 6.2831853 / 65) SPC mSin(%i * 6.2831853 / 65) @ " ";
%o.CollisionPolyList = trim(%many);
echo(%o.CollisionPolyList);
// Three points wound either way become the positively wound triangle.
%o.CollisionPolyList = "0 -1 -1 1 1 1";
echo(%o.CollisionPolyList);
// Link points read back as their offsets.
%o.LinkPoints = "0.5 0.5";
echo("[" @ %o.LinkPoints @ "]");
%o.delete();
